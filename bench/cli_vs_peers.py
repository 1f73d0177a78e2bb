#!/usr/bin/env python3
"""kestrane-cli scan and search side by side with the usual tools.

    python3 bench/cli_vs_peers.py [--cli build/bin/kestrane-cli] [--runs 5]
                                  [--trees 20000:2000,200000:20000] [--work /tmp/kes-bench]

Makes (or reuses) the generated trees of bench/gen_tree.py, then, per tree,
times in one run:
  scan:   kestrane-cli scan (also with --csv, the folder list written to
          /dev/null), du -sb, ncdu -0 -o, gdu -n
  search: kestrane-cli search --pattern '*.txt' / '*.*' (also with --csv),
          find, fd
Each command runs once untimed (warm cache) and then --runs times; the table
shows the median wall time, the peak memory of the median run, and the
ratio peer / kestrane-cli (above 1: kestrane-cli is faster). Tools that are
not installed are left out. The page cache is not dropped: these are
warm-cache figures.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)


def ensure_tree(work, files, folders, seed=1):
    root = os.path.join(work, "t%d_%d" % (files, folders))
    params = "files=%d folders=%d seed=%d\n" % (files, folders, seed)
    try:
        with open(root + ".params") as fh:
            if fh.read() == params and os.path.isdir(root):
                return root
    except OSError:
        pass
    print("generating %s ..." % root, file=sys.stderr)
    subprocess.run([sys.executable, os.path.join(HERE, "gen_tree.py"), "--force",
                    "--files", str(files), "--folders", str(folders), "--seed", str(seed), root],
                   check=True, stdout=subprocess.DEVNULL)
    return root


TIME = shutil.which("time", path="/usr/bin:/bin")


def run_once(argv):
    """Wall seconds and peak resident KiB of one run (output discarded).

    The peak comes from /usr/bin/time: a child started straight from this
    interpreter would report the interpreter's own peak, which the kernel
    carries over exec."""
    peak_file = os.path.join(os.environ.get("TMPDIR", "/tmp"), "kes-bench-peak.%d" % os.getpid())
    full = ([TIME, "-f", "%M", "-o", peak_file] if TIME else []) + argv
    start = time.perf_counter()
    code = subprocess.run(full, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    elapsed = time.perf_counter() - start
    if code != 0:
        raise RuntimeError("%s exited with %d" % (" ".join(argv), code))
    peak = float("nan")
    if TIME:
        with open(peak_file) as fh:
            peak = float(fh.read().split()[-1])
        os.unlink(peak_file)
    return elapsed, peak


def measure(argv, runs):
    run_once(argv)  # warm the cache
    results = sorted(run_once(argv) for _ in range(runs))
    median = results[len(results) // 2]
    return statistics.median(r[0] for r in results), median[1]


def tool(*names):
    for n in names:
        if shutil.which(n):
            return n
    return None


def groups(cli, root):
    du, ncdu, gdu, find, fd = tool("du"), tool("ncdu"), tool("gdu"), tool("find"), tool("fd", "fdfind")
    scan = [("kestrane-cli scan", [cli, "scan", root]),
            ("kestrane-cli scan --csv", [cli, "scan", root, "--csv", "/dev/null"])]
    if du:
        scan.append(("du -sb", [du, "-sb", root]))
    if ncdu:
        scan.append(("ncdu -0 -o", [ncdu, "-0", "-x", "-o", "/dev/null", root]))
    if gdu:
        scan.append(("gdu -n", [gdu, "-n", "-p", "-c", root]))
    txt = [("kestrane-cli search *.txt", [cli, "search", root, "--pattern", "*.txt"])]
    if find:
        txt.append(("find -iname *.txt", [find, root, "-iname", "*.txt", "!", "-type", "d"]))
    if fd:
        txt.append(("fd -u -i -g *.txt", [fd, "-u", "-i", "-g", "*.txt", "-t", "f", "-t", "l", root]))
    every = [("kestrane-cli search *.*", [cli, "search", root]),
             ("kestrane-cli search --csv", [cli, "search", root, "--csv", "/dev/null"])]
    if find:
        every.append(("find ! -type d", [find, root, "!", "-type", "d"]))
    if fd:
        every.append(("fd -u -t f -t l", [fd, "-u", "-t", "f", "-t", "l", ".", root]))
    return [("scan", scan), ("search *.txt", txt), ("search all files", every)]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--cli", default=os.path.join(REPO, "build", "bin", "kestrane-cli"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--trees", default="20000:2000,200000:20000",
                    help="comma-separated FILES:FOLDERS of the generated trees")
    ap.add_argument("--work", default="/tmp/kes-bench")
    args = ap.parse_args()
    if not os.access(args.cli, os.X_OK):
        sys.exit("cli_vs_peers.py: %s is not built" % args.cli)

    print("warm cache, %d runs each, median wall time; ratio = peer / kestrane-cli" % args.runs)
    for spec in args.trees.split(","):
        files, folders = (int(x) for x in spec.split(":"))
        root = ensure_tree(args.work, files, folders)
        print("\ntree %s (%d files, %d folders)" % (root, files, folders))
        print("  %-28s %10s %10s %8s" % ("command", "median s", "peak MiB", "ratio"))
        for title, commands in groups(args.cli, root):
            print("  -- %s" % title)
            base = None
            for name, argv in commands:
                seconds, peak_kib = measure(argv, args.runs)
                base = base or seconds
                print("  %-28s %10.3f %10.1f %8.2f" % (name, seconds, peak_kib / 1024, seconds / base))


if __name__ == "__main__":
    main()
