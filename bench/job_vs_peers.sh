#!/usr/bin/env bash
# Kestrane jobs beside the shell's own tools, on the same generated files, in
# one run (hyperfine; every run starts from a fresh copy of the files, made by
# --prepare and not timed).
#
#   bash scripts/build.sh                  # builds build/bin/kestrane-cli
#   bash bench/job_vs_peers.sh [FOLDER]    # FOLDER on disk, default /var/tmp/kes-job-bench
#
# Environment: RUNS (default 5), KES_CLI (default build/bin/kestrane-cli),
# TMPFS (a folder on a tmpfs for the move across file systems; as root, the
# script mounts one of its own when none is given; /dev/shm will not do: the
# search never enters it).
#
# 1. A Collapse Subfolders move of 10,000 files within one file system beside
#    `xargs -0 mv -n -t DEST` of the same files.              Target: <= 1.0 x
# 2. A Preserve Existing copy of a mixed tree (10,000 small files and three of
#    100 MiB) beside `cp -a`.                                  Target: <= 1.25 x
# 3. A move from tmpfs to disk beside `cp -a` then `rm -r`.   Target: <= 1.5 x
# 4. A 5 GiB sparse file copied: its time, and whether the copy stays sparse.
# The job's times include its search of the source and its log. Timings say
# something only on an idle machine: the load average is printed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
folder="${1:-/var/tmp/kes-job-bench}"
runs="${RUNS:-5}"
cli="${KES_CLI:-$here/../build/bin/kestrane-cli}"
base="${TMPFS:-}"
mounted=""
if [ -z "$base" ]; then
  if [ "$(id -u)" = 0 ]; then
    base="$folder-tmpfs"
    mkdir -p "$base"
    mount -t tmpfs -o size=2g tmpfs "$base"
    mounted="$base"
  else
    echo "not root: give TMPFS=FOLDER on a tmpfs for the move across file systems" >&2
    exit 1
  fi
fi
shm="$base/kes-job-bench"
[ -x "$cli" ] || { echo "no kestrane-cli at $cli: run scripts/build.sh" >&2; exit 1; }
. "$here/trees.sh"
need_tools hyperfine python3 xargs
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
rm -rf "$folder" "$shm"
mkdir -p "$folder" "$shm"
trap 'rm -rf "$folder" "$shm"; [ -z "$mounted" ] || umount "$mounted"' EXIT

# The files: 10,000 small ones in 100 folders; the mixed tree adds three of 100 MiB.
python3 - "$folder/small" "$folder/mixed" <<'PY'
import os, sys
small, mixed = sys.argv[1], sys.argv[2]
for root in (small, mixed):
    for i in range(10000):
        d = os.path.join(root, "d%03d" % (i % 100))
        os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, "f%05d.dat" % i), "wb") as f:
            f.write(os.urandom(1 + (i * 7919) % 16384))
for i in range(3):
    with open(os.path.join(mixed, "big%d.bin" % i), "wb") as f:
        for _ in range(100):
            f.write(os.urandom(1 << 20))
PY
sync

json="$folder/results"
mkdir -p "$json"
fresh() { # template copy-to
  echo "rm -rf '$2' '$folder/dest' '$folder/logs' && cp -a '$1' '$2' && sync"
}

echo "== 1. collapse move of 10,000 files within one file system"
hyperfine -N --runs "$runs" --export-json "$json/move.json" \
  --prepare "bash -c \"$(fresh "$folder/small" "$folder/src") && mkdir -p '$folder/dest'\"" \
  -n kestrane "$cli job $folder/src --move --structure collapse --target $folder/dest --log-dir $folder/logs" \
  -n mv "bash -c \"find '$folder/src' -type f -print0 | xargs -0 mv -n -t '$folder/dest'\""

echo "== 2. preserve copy of a mixed tree"
hyperfine -N --runs "$runs" --export-json "$json/copy.json" \
  --prepare "bash -c \"rm -rf '$folder/dest' '$folder/logs' && sync\"" \
  -n kestrane "$cli job $folder/mixed --copy --target $folder/dest --log-dir $folder/logs" \
  -n cp "cp -a $folder/mixed $folder/dest"

echo "== 3. move from tmpfs to disk"
hyperfine -N --runs "$runs" --export-json "$json/cross.json" \
  --prepare "bash -c \"$(fresh "$folder/small" "$shm/src")\"" \
  -n kestrane "$cli job $shm/src --move --target $folder/dest --log-dir $folder/logs" \
  -n cp+rm "bash -c \"cp -a '$shm/src' '$folder/dest' && rm -r '$shm/src'\""

echo "== 4. a 5 GiB sparse file"
mkdir -p "$folder/sparse"
truncate -s 5G "$folder/sparse/disk.img"
printf 'start' | dd of="$folder/sparse/disk.img" conv=notrunc status=none
printf 'end' | dd of="$folder/sparse/disk.img" bs=1 seek=$((5 * 1024 * 1024 * 1024 - 3)) conv=notrunc status=none
hyperfine -N --runs "$runs" --export-json "$json/sparse.json" \
  --prepare "rm -rf $folder/sparse-dest $folder/logs" \
  -n kestrane "$cli job $folder/sparse --copy --target $folder/sparse-dest --log-dir $folder/logs"
cmp "$folder/sparse/disk.img" "$folder/sparse-dest/disk.img" && echo "sparse copy: same bytes"
echo "sparse copy: $(du -k "$folder/sparse-dest/disk.img" | cut -f1) KiB on disk for $(stat -c %s "$folder/sparse-dest/disk.img") bytes"

python3 - "$json" <<'PY'
import json, os, statistics, sys
d = sys.argv[1]
def medians(name):
    with open(os.path.join(d, name)) as f:
        return {r["command"]: statistics.median(r["times"]) for r in json.load(f)["results"]}
print()
for title, name, peer, target in [("collapse move, 10,000 files", "move.json", "mv", 1.0),
                                  ("preserve copy, mixed tree", "copy.json", "cp", 1.25),
                                  ("move tmpfs -> disk", "cross.json", "cp+rm", 1.5)]:
    m = medians(name)
    ratio = m["kestrane"] / m[peer]
    print(f"{title:32s} kestrane {m['kestrane']*1000:8.1f} ms  {peer} {m[peer]*1000:8.1f} ms"
          f"  ratio {ratio:.2f} (target <= {target})")
m = medians("sparse.json")
print(f"{'5 GiB sparse copy':32s} kestrane {m['kestrane']*1000:8.1f} ms")
PY
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
