#!/usr/bin/env bash
# The file search beside find and fdfind on generated trees, warm cache.
#
#   cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKES_BUILD_BENCH=ON
#   cmake --build build --target kes-bench-search
#   bash bench/search_vs_peers.sh [FOLDER]      # FOLDER defaults to /tmp/kes-bench
#
# Environment: RUNS (default 10 timed runs per command), TREES (default "200k 1m"),
# KES_BENCH_SEARCH (the driver; default build/bin/kes-bench-search).
#
# The trees are those of scan_vs_peers.sh (bench/gen_tree.py, seed 1), made
# when missing. Two searches per tree:
#   "*.txt"  the engine only counts its hits; peers: find -iname, fdfind -g.
#            Target: at most 0.6 x the faster peer.
#   "*.*"    every file listed into a search list model, as the Search tab
#            does; peer: find -printf '%s %T@\n' (stats every entry).
#            Target: at most 1.0 x find.
# Before timing, the engine's hits are compared with find's (names as raw
# bytes, NUL-separated). Timings say something only on an idle machine: the
# load average is printed before and after.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
folder="${1:-/tmp/kes-bench}"
runs="${RUNS:-10}"
trees="${TREES:-200k 1m}"
search="${KES_BENCH_SEARCH:-$here/../build/bin/kes-bench-search}"
[ -x "$search" ] || { echo "no driver at $search: build the target kes-bench-search" >&2; exit 1; }
. "$here/trees.sh"
need_tools find fdfind hyperfine python3 cmp
mkdir -p "$folder"

same_hits() { # pattern root find-args...
  local pattern="$1" root="$2"; shift 2
  cmp -s <("$search" --names "$pattern" "$root" | sort -z) \
         <(find "$root" -mindepth 1 ! -type d "$@" -print0 | sort -z)
}

ratios() { # json target
  python3 - "$1" "$2" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
target = float(sys.argv[2])
median = {r["command"]: statistics.median(r["times"]) for r in results}
kes = median.pop("kestrane")
print("  %-12s median %8.1f ms" % ("kestrane", kes * 1000))
for name, t in median.items():
    print("  %-12s median %8.1f ms   kestrane/%s = %.2f" % (name, t * 1000, name, kes / t))
fastest = min(median, key=median.get)
ratio = kes / median[fastest]
print("  fastest peer: %s; kestrane / fastest = %.2f (target at most %.1f: %s)"
      % (fastest, ratio, target, "met" if ratio <= target else "NOT met"))
PY
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
for size in $trees; do
  root="$(ensure_tree "$size" "$folder")"
  params="$(params_of "$size")"
  echo
  echo "== tree $size: $root ($params)"
  find "$root" -printf '%s %T@\n' >/dev/null # warm the cache

  if same_hits '*.txt' "$root" -iname '*.txt' && same_hits '*.*' "$root"; then
    echo "hits agree with find for *.txt and *.*"
  else
    echo "HITS DIFFER from find"
  fi
  echo "engine, *.*, listed: $("$search" --list '*.*' "$root")"

  echo "-- search *.txt"
  json="$folder/search-txt-$size.json"
  hyperfine -N --style basic --warmup 2 --runs "$runs" --export-json "$json" \
    -n kestrane "$search *.txt $root" \
    -n "find -iname" "find $root -iname *.txt" \
    -n "fdfind -g" "fdfind -u -g *.txt $root" >/dev/null
  ratios "$json" 0.6

  echo "-- search *.* listing every file"
  json="$folder/search-all-$size.json"
  hyperfine -N --style basic --warmup 2 --runs "$runs" --export-json "$json" \
    -n kestrane "$search --list *.* $root" \
    -n "find -printf" "find $root -printf '%s %T@\n'" >/dev/null
  ratios "$json" 1.0
done
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
