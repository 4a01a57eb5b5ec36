#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fails when two top-level folders of the tree include each other, directly or around a
longer loop: the folders must form one stack, each using only those below it.

A source counts for the top-level folder it lies in (clipboard/ui/X.cpp counts for clipboard);
an include "a/b/File.h" counts for folder a. Sources in tests/, fuzz/ and bench/ folders and
the shared test helpers of testsupport/ are left out: they build executables that no library
includes, so they cannot close a loop between libraries, and an integration test may well
include the layers above its own folder.

It also fails when code outside platform/ includes a header of one of its backends
(platform/x11/, platform/null/, ...): only platform/ names a backend, the rest of the tree
sees the interfaces at the top of platform/.

--graph prints the edges; --root DIR checks another tree (a git work tree)."""
import argparse
import re
import subprocess
import sys
from pathlib import Path

include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
aside = {"tests", "fuzz", "bench"}
aside_top = {"testsupport"}


def unit_of(path: Path) -> str | None:
    parts = path.parent.parts
    if not parts or parts[0] in aside_top or aside.intersection(parts):
        return None
    return parts[0]


def is_backend_header(target: Path) -> bool:
    return len(target.parts) > 2 and target.parts[0] == "platform"


def read_includes(root: Path) -> tuple[dict[str, set[str]], list[str]]:
    """The edges between top-level folders, and the includes of backend headers from outside
    platform/."""
    files = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "*.cpp", "*.h"], cwd=root,
                           check=True, capture_output=True, text=True).stdout.split()
    edges: dict[str, set[str]] = {}
    leaks: list[str] = []
    for name in files:
        source = Path(name)
        if not (root / source).is_file():
            continue
        here = unit_of(source)
        if here is None:
            continue
        for target in include.findall((root / source).read_text(errors="replace")):
            if not (root / target).is_file():
                continue
            if here != "platform" and is_backend_header(Path(target)):
                leaks.append(f"{name} includes {target}")
            there = unit_of(Path(target))
            if there and there != here:
                edges.setdefault(here, set()).add(there)
    return edges, leaks


def find_cycles(edges: dict[str, set[str]]) -> list[list[str]]:
    # Depth-first search; a grey folder met again closes a loop.
    state: dict[str, str] = {}
    stack: list[str] = []
    cycles: list[list[str]] = []

    def visit(unit: str) -> None:
        state[unit] = "grey"
        stack.append(unit)
        for nxt in sorted(edges.get(unit, ())):
            if state.get(nxt) == "grey":
                cycles.append(stack[stack.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[unit] = "black"

    for unit in sorted(edges):
        if unit not in state:
            visit(unit)
    return cycles


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--graph", action="store_true")
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent)
    args = parser.parse_args()
    edges, leaks = read_includes(args.root.resolve())
    if args.graph:
        for unit in sorted(edges):
            print(f"{unit} -> {' '.join(sorted(edges[unit]))}")
    cycles = find_cycles(edges)
    for cycle in cycles:
        print("include cycle: " + " -> ".join(cycle), file=sys.stderr)
    for leak in leaks:
        print("platform backend named outside platform/: " + leak, file=sys.stderr)
    return 1 if cycles or leaks else 0


if __name__ == "__main__":
    sys.exit(main())
