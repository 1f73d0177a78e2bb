#!/usr/bin/env python3
"""Checks the direction of includes between the source folders.

Folders sit in layers; a folder includes its own headers and those of
folders in lower layers. Folders of one layer may include each other as long
as no cycle forms. The walk engines include no Qt header.
Exits 1 and names each offending include when the rule is broken."""
import re
import sys
from pathlib import Path

# Lowest first. A folder missing here is reported, so a new one gets a place.
LAYERS = [
    ["platform"],
    ["common"],
    ["results", "scan", "search", "system", "export", "areas", "ops", "help"],
    ["app", "cli"],
]
# Files that must build without Qt: the walk and the engines on top of it.
QT_FREE = [
    "platform/DirWalk.*", "platform/FolderListing.*", "platform/EntryStat.*",
    "platform/FileAttributes.*", "platform/FileTime.h", "platform/InodeSet.h",
    "platform/FileTransfer.*", "platform/TemporaryNames.*",
    "scan/mSearchFolder.*", "search/mSearch.*", "search/NamePattern.*",
    "ops/KesJob.*", "ops/mKesJobs.*", "ops/JobTexts.*", "ops/mKestraneAction.*",
    "platform/WholeFileWriter.*", "platform/ShellLinkWriter.*",
    "ops/LeaveBehinds.*", "ops/mJobHTML.*", "ops/mShellLink.*",
    "ops/JobJournal.*", "ops/JobUndo.*",
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def main(root: Path) -> int:
    layer_of = {f: i for i, folders in enumerate(LAYERS) for f in folders}
    problems = []
    edges = {}
    for src in sorted(root.glob("*/*")):
        if src.suffix not in (".h", ".cpp") or src.parts[-2] in ("tests", "bench", "build"):
            continue
        folder = src.parent.name
        if src.parent.parent != root:
            continue
        if folder not in layer_of:
            if folder not in ("tests", "bench", "tools", "data", "docs", "scripts"):
                problems.append(f"{src.relative_to(root)}: folder '{folder}' has no layer")
            continue
        text = src.read_text(errors="replace")
        rel = src.relative_to(root).as_posix()
        qt_free = any(Path(rel).match(p) for p in QT_FREE)
        for m in INCLUDE.finditer(text):
            kind, target = m.group(1), m.group(2)
            if kind == "<":
                if qt_free and re.match(r"Q[A-Za-z]", target):
                    problems.append(f"{rel}: includes <{target}>, but the engines stay free of Qt")
                continue
            to = target.split("/")[0] if "/" in target else folder
            if to == folder or to not in layer_of:
                continue
            if layer_of[to] > layer_of[folder]:
                problems.append(f"{rel}: includes \"{target}\" from a higher layer")
            elif layer_of[to] == layer_of[folder]:
                edges.setdefault(folder, {}).setdefault(to, rel)

    # Includes across one layer must not close a cycle.
    def cycle_from(start):
        stack = [(start, [start])]
        while stack:
            node, path = stack.pop()
            for nxt in edges.get(node, {}):
                if nxt == start:
                    return path + [start]
                if nxt not in path:
                    stack.append((nxt, path + [nxt]))
        return None

    seen = set()
    for folder in sorted(edges):
        cyc = cycle_from(folder)
        if cyc and frozenset(cyc) not in seen:
            seen.add(frozenset(cyc))
            hops = [f"{a} -> {b} ({edges[a][b]})" for a, b in zip(cyc, cyc[1:])]
            problems.append("include cycle: " + "; ".join(hops))

    for p in problems:
        print(p)
    if problems:
        return 1
    print("include layers: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)))
