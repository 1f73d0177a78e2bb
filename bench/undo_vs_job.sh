#!/usr/bin/env bash
# A Kestrane job and its undo, on the same 10,000 files: the undo of a
# Collapse Subfolders move within one file system beside the move itself.
#
#   bash scripts/build.sh                 # builds build/bin/kestrane-cli
#   bash bench/undo_vs_job.sh [FOLDER]    # FOLDER on disk, default /var/tmp/kes-undo-bench
#
# Environment: RUNS (default 5), KES_CLI (default build/bin/kestrane-cli),
# KES_CLI_BEFORE (another kestrane-cli, e.g. one built without the journal:
# its move of the same files is timed too and set beside this one's).
#
# Each run starts from a fresh copy of the files (not timed), times the move,
# then the undo of that move. Printed: the median of each and the ratio
# undo / job (target: <= 1.2). Timings say something only on an idle machine:
# the load average is printed before and after.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
folder="${1:-/var/tmp/kes-undo-bench}"
runs="${RUNS:-5}"
cli="${KES_CLI:-$here/../build/bin/kestrane-cli}"
before="${KES_CLI_BEFORE:-}"
[ -x "$cli" ] || { echo "no kestrane-cli at $cli: run scripts/build.sh" >&2; exit 1; }
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
rm -rf "$folder"
mkdir -p "$folder"
trap 'rm -rf "$folder"' EXIT

python3 - "$folder" "$cli" "$runs" "$before" <<'PY'
import os, statistics, subprocess, sys, time, glob, shutil
folder, cli, runs, before = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
template = os.path.join(folder, "template")
for i in range(10000):
    d = os.path.join(template, "d%03d" % (i % 100))
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "f%05d.dat" % i), "wb") as f:
        f.write(os.urandom(1 + (i * 7919) % 4096))
subprocess.run(["sync"], check=True)

src, dest, logs = (os.path.join(folder, n) for n in ("src", "dest", "logs"))

def fresh():
    for p in (src, dest, logs):
        shutil.rmtree(p, ignore_errors=True)
    subprocess.run(["cp", "-a", template, src], check=True)
    os.makedirs(dest)
    subprocess.run(["sync"], check=True)

def timed(args):
    t = time.perf_counter()
    r = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - t
    if r.returncode != 0:
        sys.exit("%s failed (%d): %s" % (args[:2], r.returncode, r.stderr.decode(errors="replace")))
    return elapsed

def job(program):
    return timed([program, "job", src, "--move", "--structure", "collapse",
                  "--target", dest, "--log-dir", logs])

jobs, undos, olds = [], [], []
for _ in range(runs):
    fresh()
    jobs.append(job(cli))
    journal = [p for p in glob.glob(os.path.join(logs, "*.jsonl")) if not p.endswith(".undo.jsonl")]
    undos.append(timed([cli, "undo", journal[0]]))
    left = sum(len(files) for _, _, files in os.walk(dest))
    back = sum(len(files) for _, _, files in os.walk(src))
    if left or back != 10000:
        sys.exit("undo left %d files at the target, %d back" % (left, back))
    if before:
        fresh()
        olds.append(job(before))

j, u = statistics.median(jobs), statistics.median(undos)
print("move of 10,000 files (collapse, one file system): median %.3f s over %d runs" % (j, runs))
print("undo of that move:                                median %.3f s" % u)
print("ratio undo / job: %.2f (target <= 1.2)" % (u / j))
if olds:
    o = statistics.median(olds)
    print("the same move by %s: median %.3f s" % (before, o))
    print("ratio job with journal / job before: %.2f" % (j / o))
PY
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
