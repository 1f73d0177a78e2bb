#!/usr/bin/env bash
# The folder scan beside du, ncdu and gdu on generated trees, warm cache.
#
#   cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKES_BUILD_BENCH=ON
#   cmake --build build --target kes-bench-scan
#   bash bench/scan_vs_peers.sh [FOLDER]        # FOLDER defaults to /tmp/kes-bench
#
# Environment: RUNS (default 10 timed runs per tool), TREES (default "200k 1m"),
# KES_BENCH_SCAN (the driver; default build/bin/kes-bench-scan).
#
# The trees are made once by bench/gen_tree.py (200,000 files in 20,000
# folders and 1,000,000 files in 80,000 folders, seed 1) and reused while
# their parameters match. For each tree the script first checks that the
# engine's totals agree with du -sb (du also counts the folders' own sizes,
# which the scan does not: they are added up with find and taken off), then
# times the four tools with hyperfine and prints each median and the ratio
# of the engine to each tool and to the fastest of them.
# The timings say something only on an otherwise idle machine: the load
# average is printed before and after.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
folder="${1:-/tmp/kes-bench}"
runs="${RUNS:-10}"
trees="${TREES:-200k 1m}"
scan="${KES_BENCH_SCAN:-$here/../build/bin/kes-bench-scan}"
[ -x "$scan" ] || { echo "no driver at $scan: build the target kes-bench-scan" >&2; exit 1; }
. "$here/trees.sh"
need_tools du ncdu gdu hyperfine python3
mkdir -p "$folder"

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
for size in $trees; do
  root="$(ensure_tree "$size" "$folder")"
  params="$(params_of "$size")"
  echo
  echo "== tree $size: $root ($params)"
  # Warm the cache: every entry stat'ed once before the timed runs.
  du -sb "$root" >/dev/null

  read -r _ kes_bytes _ kes_files _ kes_folders _ <<<"$("$scan" "$root")"
  du_bytes="$(du -sb "$root" | cut -f1)"
  dir_bytes="$(find "$root" -type d -printf '%s\n' | awk '{s += $1} END {print s + 0}')"
  find_files="$(find "$root" ! -type d -printf x | wc -c)"
  find_folders="$(( $(find "$root" -type d -printf x | wc -c) - 1 ))"
  echo "engine: $kes_bytes bytes in $kes_files files, $kes_folders subfolders"
  echo "du -sb: $du_bytes bytes, of which folders' own sizes $dir_bytes; files $((du_bytes - dir_bytes))"
  echo "find:   $find_files files, $find_folders subfolders"
  if [ "$kes_bytes" = "$((du_bytes - dir_bytes))" ] && [ "$kes_files" = "$find_files" ] &&
     [ "$kes_folders" = "$find_folders" ]; then
    echo "totals agree"
  else
    echo "TOTALS DIFFER"
  fi

  json="$folder/hyperfine-$size.json"
  hyperfine -N --style basic --warmup 2 --runs "$runs" --export-json "$json" \
    -n kestrane "$scan $root" \
    -n "du -sb" "du -sb $root" \
    -n "ncdu -0" "ncdu -0 -o /dev/null $root" \
    -n "gdu -n -a" "gdu -n -a $root" >/dev/null
  python3 - "$json" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
median = {r["command"]: statistics.median(r["times"]) for r in results}
kes = median.pop("kestrane")
print("%-10s median %8.1f ms" % ("kestrane", kes * 1000))
for name, t in median.items():
    print("%-10s median %8.1f ms   kestrane/%s = %.2f" % (name, t * 1000, name, kes / t))
fastest = min(median, key=median.get)
ratio = kes / median[fastest]
print("fastest peer: %s; kestrane / fastest = %.2f (target at most 0.75: %s)"
      % (fastest, ratio, "met" if ratio <= 0.75 else "NOT met"))
PY
done
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
