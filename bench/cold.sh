#!/usr/bin/env bash
# The folder scan and the search beside their peers with the page cache
# dropped before every run: what a user's first scan of a disk costs.
#
#   sudo bash bench/cold.sh [SIZES] [FOLDER]
#
# SIZES: "200k" (default), "1m" or "200k 1m"; FOLDER defaults to /tmp/kes-bench.
# Environment: RUNS (default 5 timed runs per command), KES_CLI (default
# build/bin/kestrane-cli).
#
# Dropping the cache needs root; the script says so and stops otherwise.
# Every run, of every tool, starts with
#   sync; echo 3 > /proc/sys/vm/drop_caches
# so each reads its directories and inodes from the disk. The trees are those
# of scan_vs_peers.sh (bench/gen_tree.py, seed 1), made when missing.
#   scan:   kestrane-cli scan ROOT beside du -sb, ncdu -0 and gdu -n -a;
#           the ratio is against the fastest of them.
#   search: kestrane-cli search ROOT --pattern '*.txt' beside find -iname
#           and fdfind -u -g; the ratio is against fdfind.
# Timings mean something only on an otherwise idle machine: the load average
# is printed before and after each tree.
set -euo pipefail
if [ "$(id -u)" != 0 ]; then
  echo "bench/cold.sh needs root: it drops the page cache before every run" >&2
  exit 1
fi
here="$(cd "$(dirname "$0")" && pwd)"
sizes="${1:-200k}"
folder="${2:-/tmp/kes-bench}"
runs="${RUNS:-5}"
cli="${KES_CLI:-$here/../build/bin/kestrane-cli}"
[ -x "$cli" ] || { echo "no program at $cli: build the target kestrane-cli" >&2; exit 1; }
. "$here/trees.sh"
need_tools du ncdu gdu find fdfind hyperfine python3
mkdir -p "$folder"
# -N runs the prepare command without a shell too.
drop="sh -c 'sync; echo 3 > /proc/sys/vm/drop_caches'"

ratios() { # json reference-name...: medians, then kestrane over the fastest reference
  python3 - "$@" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
refs = sys.argv[2:]
median = {r["command"]: statistics.median(r["times"]) for r in results}
kes = median.pop("kestrane")
print("  %-12s median %8.1f ms" % ("kestrane", kes * 1000))
for name, t in median.items():
    print("  %-12s median %8.1f ms   kestrane/%s = %.2f" % (name, t * 1000, name, kes / t))
fastest = min(refs, key=median.get)
print("  kestrane / %s (fastest of %s) = %.2f (target at most 0.55)"
      % (fastest, ", ".join(refs), kes / median[fastest]))
PY
}

load() { cut -d' ' -f1-3 /proc/loadavg; }

echo "cold cache, $runs runs per command, $(nproc) processors"
for size in $sizes; do
  root="$(ensure_tree "$size" "$folder")"
  echo
  echo "== tree $size: $root ($(params_of "$size"))"
  echo "load average before: $(load)"

  json="$folder/cold-scan-$size.json"
  hyperfine -N --style basic --runs "$runs" --prepare "$drop" --export-json "$json" \
    -n kestrane "$cli scan $root" \
    -n "du -sb" "du -sb $root" \
    -n "ncdu -0" "ncdu -0 -o /dev/null $root" \
    -n "gdu -n -a" "gdu -n -a $root" >/dev/null
  echo "scan:"
  ratios "$json" "du -sb" "ncdu -0" "gdu -n -a"

  json="$folder/cold-search-$size.json"
  hyperfine -N --style basic --runs "$runs" --prepare "$drop" --export-json "$json" \
    -n kestrane "$cli search $root --pattern '*.txt'" \
    -n "find -iname" "find $root -iname '*.txt'" \
    -n "fdfind -u -g" "fdfind -u -g '*.txt' $root" >/dev/null
  echo "search *.txt:"
  ratios "$json" "fdfind -u -g"
  echo "load average after: $(load)"
done
