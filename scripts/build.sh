#!/usr/bin/env bash
# Configures and builds into build/ (program at build/bin/kestrane).
set -euo pipefail
cd "$(dirname "$0")/.."
# The benchmarks are built too (not run), so that they keep compiling.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKES_BUILD_BENCH=ON "$@" >/dev/null
cmake --build build -j "$(nproc)"
