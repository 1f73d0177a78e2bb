#!/usr/bin/env bash
# The program's window end to end beside the command line on the same tree,
# warm cache.
#
#   cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKES_BUILD_BENCH=ON
#   cmake --build build --target kestrane-cli kes-bench-gui
#   bash bench/gui_vs_cli.sh [FOLDER]           # FOLDER defaults to /tmp/kes-bench
#
# Environment: RUNS (default 5 timed runs of each), TREES (default "1m"; "200k 1m" for
# both), KES_CLI and KES_BENCH_GUI (default build/bin/kestrane-cli and
# build/bin/kes-bench-gui).
#
# For each tree (those of scan_vs_peers.sh, made when missing):
#   folders: "Run Now" on the Folder Size tab, from the click until the folder
#            list holds a row for every folder and the window is idle, beside
#            kestrane-cli scan ROOT;
#   search:  "Run Now" on the Search tab with "*.*", until the list holds every
#            file, beside kestrane-cli search ROOT --pattern '*.*'.
# The window runs offscreen (QT_QPA_PLATFORM; set it to xcb under xvfb-run to
# use an X server). The command line is timed with hyperfine -N, its output
# thrown away; the window by kes-bench-gui, which checks the rows against
# find's counts. The four are timed in rounds, one run of each per round,
# each window run in a process of its own (as the first run after the program
# starts). Prints every round, the medians and the ratios window / command
# line (target at most 1.2). Timings say something only on an idle machine: the
# load average is printed before and after.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
folder="${1:-/tmp/kes-bench}"
runs="${RUNS:-5}"
trees="${TREES:-1m}"
cli="${KES_CLI:-$here/../build/bin/kestrane-cli}"
gui="${KES_BENCH_GUI:-$here/../build/bin/kes-bench-gui}"
[ -x "$cli" ] || { echo "no program at $cli: build the target kestrane-cli" >&2; exit 1; }
[ -x "$gui" ] || { echo "no driver at $gui: build the target kes-bench-gui" >&2; exit 1; }
. "$here/trees.sh"
need_tools find hyperfine python3
mkdir -p "$folder"

median_ms() { # hyperfine json
  python3 -c 'import json, statistics, sys
print("%.1f" % (statistics.median(json.load(open(sys.argv[1]))["results"][0]["times"]) * 1000))' "$1"
}
median() { # numbers
  python3 -c 'import statistics, sys; print("%.1f" % statistics.median(map(float, sys.argv[1:])))' "$@"
}
gui_ms() { # what driver-options... : one window run, its time in ms
  local what="$1" out; shift
  out="$("$gui" --runs 1 "$@" 2>/dev/null)" ||
    { printf 'kes-bench-gui failed (%s):\n%s\n' "$what" "$out" >&2; return 1; }
  awk -v w="$what" '$1 == w && $2 == "median" {print $3}' <<<"$out"
}
ratio_line() { # what gui_ms cli_ms
  python3 -c 'import sys
what, gui, cli = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
r = gui / cli
print("%-8s window %8.1f ms   command line %8.1f ms   window / command line = %.2f (target at most 1.2: %s)"
      % (what, gui, cli, r, "met" if r <= 1.2 else "NOT met"))' "$@"
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
for size in $trees; do
  root="$(ensure_tree "$size" "$folder")"
  echo
  echo "== tree $size: $root ($(params_of "$size"))"
  find "$root" -printf '%s %T@\n' >/dev/null # warm the cache
  folders="$(find "$root" -type d -printf x | wc -c)"
  files="$(find "$root" ! -type d -printf x | wc -c)"
  echo "find: $folders folders (the root among them), $files files"

  # Rounds of the four, one run each, so that a change in the machine's load
  # falls on all of them alike. Each round starts a new window process, whose
  # search pays what a first search after starting the program pays.
  cli_scan=() cli_search=() gui_scan=() gui_search=()
  json="$folder/gui-cli-$size.json"
  "$cli" scan "$root" >/dev/null # one untimed run of each first
  "$gui" --runs 1 --expect-folders "$folders" --expect-files "$files" "$root" >/dev/null
  for ((round = 1; round <= runs; round++)); do
    hyperfine -N --style none --runs 1 --export-json "$json" "$cli scan $root" >/dev/null
    cli_scan+=("$(median_ms "$json")")
    ms="$(gui_ms folders --folders-only --expect-folders "$folders" "$root")" || exit 1
    gui_scan+=("$ms")
    hyperfine -N --style none --runs 1 --export-json "$json" "$cli search $root --pattern *.*" >/dev/null
    cli_search+=("$(median_ms "$json")")
    ms="$(gui_ms search --search-only --expect-files "$files" "$root")" || exit 1
    gui_search+=("$ms")
    echo "  round $round: command line scan ${cli_scan[-1]} ms, window ${gui_scan[-1]} ms;" \
         "command line search ${cli_search[-1]} ms, window ${gui_search[-1]} ms"
  done
  ratio_line folders "$(median "${gui_scan[@]}")" "$(median "${cli_scan[@]}")"
  ratio_line search "$(median "${gui_search[@]}")" "$(median "${cli_search[@]}")"
done
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
