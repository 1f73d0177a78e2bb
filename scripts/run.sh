#!/usr/bin/env bash
# Installs what is missing, builds and starts the program. Without a display
# the program starts under a virtual one (xvfb-run).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/kestrane "$@"
else
  echo "No display found: starting under xvfb-run (nothing will be visible)."
  exec xvfb-run -a build/bin/kestrane "$@"
fi
