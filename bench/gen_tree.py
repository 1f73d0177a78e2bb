#!/usr/bin/env python3
"""Generates a realistic folder tree for the walk benchmarks and tests.

    python3 bench/gen_tree.py --files 200000 --folders 20000 --seed 1 /tmp/kes-bench/t200k

The tree is the same for the same parameters and seed. It has folders at
depths 1 to 12 with a skewed fan-out (a few folders hold many subfolders,
most hold few, some none), files spread with a skewed weight (some folders
stay empty), sizes from a long-tailed spread with empty files among them,
all sparse (truncated, never written: the disk stays small), one sparse file
over 4 GiB, hidden names, names with spaces, quotes, a newline, shell
characters and bytes that are not valid UTF-8, hard links (about 0.5% of the
files get a second link in another folder), symbolic links to files, to
folders, a dangling one, a link loop (a -> b -> a) and a link to an ancestor.

--files counts the regular files made; the links come on top. The parameters
are written to ROOT.params so that a script can tell whether an existing tree
can be reused. ROOT must not exist yet (or use --force to remove it first).
"""
import argparse
import bisect
import math
import os
import random
import shutil
import sys

MAX_DEPTH = 12
EXTENSIONS = [b"txt", b"jpg", b"png", b"pdf", b"docx", b"mp3", b"c", b"h", b"log", b"dat",
              b"zip", b"html", b"json", b"py", b"mkv", b""]
ODD_NAMES = [b"with space", b"it's", b'say "hi"', b"new\nline", b"bad\xff\xfeutf8",
             b"-leading dash", b"hash#pct%amp&lt<", b"pipe|name", b"caf\xc3\xa9",
             b"\xe6\x97\xa5\xe6\x9c\xac", b"trailing space ", b"latin1 \xe9t\xe9"]


def folder_name(rng, i):
    r = rng.random()
    if r < 0.03:
        return b"." + b"hidden%d" % i
    if r < 0.05:
        return rng.choice(ODD_NAMES) + b" %d" % i
    return b"dir%d" % i


def file_name(rng, i):
    ext = rng.choice(EXTENSIONS)
    r = rng.random()
    if r < 0.03:
        base = b".hidden%d" % i
    elif r < 0.04:
        base = rng.choice(ODD_NAMES) + b" %d" % i
    else:
        base = b"file%d" % i
    return base + (b"." + ext if ext else b"")


def file_size(rng):
    r = rng.random()
    if r < 0.05:
        return 0
    return min(int(rng.lognormvariate(8.5, 2.5)), 2 << 30)


def build_folders(rng, count):
    """Returns (parent, depth) lists; folder 0 is the root."""
    parent = [-1]
    depth = [0]
    hubs = [0]
    for i in range(1, count):
        r = rng.random()
        if r < 0.35:
            p = i - 1                        # go deeper
        elif r < 0.70:
            p = rng.choice(hubs)             # a few folders get many subfolders
        else:
            p = rng.randrange(i)
        while depth[p] >= MAX_DEPTH:
            p = parent[p]
        parent.append(p)
        depth.append(depth[p] + 1)
        if rng.random() < 0.01:
            hubs.append(i)
    return parent, depth


def generate(root, files, folders, seed):
    rng = random.Random(seed)
    parent, depth = build_folders(rng, max(1, folders))
    paths = [root]
    for i in range(1, len(parent)):
        paths.append(os.path.join(paths[parent[i]], folder_name(rng, i)))
    for p in paths:
        os.mkdir(p)

    # Files per folder: Pareto weights, one folder in ten gets none.
    weights = [0.0 if rng.random() < 0.1 else rng.paretovariate(1.1) for _ in paths]
    weights[-1] = weights[-1] or 1.0
    cumulative = []
    total = 0.0
    for w in weights:
        total += w
        cumulative.append(total)
    per_folder = [0] * len(paths)
    for _ in range(files):
        per_folder[min(bisect.bisect_left(cumulative, rng.random() * total), len(paths) - 1)] += 1

    made = []  # (folder index, name) of some files, for links
    n = 0
    for f, count in enumerate(per_folder):
        if not count:
            continue
        dfd = os.open(paths[f], os.O_RDONLY | os.O_DIRECTORY)
        try:
            for _ in range(count):
                name = file_name(rng, n)
                n += 1
                fd = os.open(name, os.O_CREAT | os.O_EXCL | os.O_WRONLY, 0o644, dir_fd=dfd)
                size = file_size(rng)
                if size:
                    os.ftruncate(fd, size)
                os.close(fd)
                if rng.random() < 0.02:
                    made.append((f, name))
        finally:
            os.close(dfd)

    # One sparse file over 4 GiB.
    big = os.path.join(paths[len(paths) // 2], b"big over 4GiB.bin")
    with open(big, "wb") as fh:
        fh.truncate(5 * (1 << 30) + 12345)

    # Hard links: a quarter of the sampled files get a second link elsewhere.
    for k, (f, name) in enumerate(made):
        if k % 4 == 0:
            target = rng.randrange(len(paths))
            os.link(os.path.join(paths[f], name),
                    os.path.join(paths[target], b"hardlink%d " % k + name))
        elif k % 4 == 1:
            target = rng.randrange(len(paths))
            os.symlink(os.path.join(paths[f], name),
                       os.path.join(paths[target], b"symlink%d" % k))
    # Links to folders, a dangling link, a loop and a link to an ancestor.
    deep = max(range(len(paths)), key=lambda i: depth[i])
    os.symlink(b"../" * depth[deep], os.path.join(paths[deep], b"up to root"))
    os.symlink(paths[1 % len(paths)], os.path.join(paths[0], b"link to a folder"))
    os.symlink(b"does not exist", os.path.join(paths[0], b"dangling"))
    os.symlink(b"loop b", os.path.join(paths[0], b"loop a"))
    os.symlink(b"loop a", os.path.join(paths[0], b"loop b"))
    return len(paths), n


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("root")
    ap.add_argument("--files", type=int, default=2000)
    ap.add_argument("--folders", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--force", action="store_true", help="remove ROOT first if it exists")
    args = ap.parse_args()
    root = os.fsencode(args.root)
    if os.path.lexists(root):
        if not args.force:
            sys.exit("gen_tree.py: %s exists (use --force to replace it)" % args.root)
        shutil.rmtree(root)
    os.makedirs(os.path.dirname(os.path.abspath(root)), exist_ok=True)
    folders, files = generate(root, args.files, args.folders, args.seed)
    with open(root + b".params", "w") as fh:
        fh.write("files=%d folders=%d seed=%d\n" % (args.files, args.folders, args.seed))
    print("made %d folders, %d files (plus links) under %s" % (folders, files, args.root))


if __name__ == "__main__":
    main()
