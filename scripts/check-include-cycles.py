#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fails when two folders of the tree include each other, directly or around a longer loop.

A folder is one that declares a library in its CMakeLists.txt; sources in a subfolder without
a library of its own (engine/fast) count for the folder above them. An include "a/b/File.h"
counts for the folder of that file. Sources in tests/, fuzz/ and bench/ folders are left out:
they build executables that no library includes, so they cannot close a loop between
libraries, and an integration test may well include the layers above its own folder."""
import re
import subprocess
import sys
from pathlib import Path

root = Path(__file__).resolve().parent.parent
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
aside = {"tests", "fuzz", "bench"}


def declares_library(folder: Path) -> bool:
    lists = root / folder / "CMakeLists.txt"
    return lists.is_file() and "add_library(" in lists.read_text()


def unit_of(path: Path) -> str | None:
    parts = list(path.parent.parts)
    if aside.intersection(parts):
        return None
    while parts and not declares_library(Path(*parts)):
        parts.pop()
    return "/".join(parts) or None


files = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "*.cpp", "*.h"], cwd=root,
                       check=True, capture_output=True, text=True).stdout.split()
edges: dict[str, set[str]] = {}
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
        there = unit_of(Path(target))
        if there and there != here:
            edges.setdefault(here, set()).add(there)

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

if "--graph" in sys.argv:
    for unit in sorted(edges):
        print(f"{unit} -> {' '.join(sorted(edges[unit]))}")
if cycles:
    for cycle in cycles:
        print("include cycle: " + " -> ".join(cycle), file=sys.stderr)
    sys.exit(1)
