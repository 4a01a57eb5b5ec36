#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the benchmark inputs: mixed prose of a given size, or a file of short lines.

    mixed_corpus.py prose BYTES OUT    prose with links, addresses, paths, hashtags, code spans
                                       (some holding a path or link), numbers and protected terms
    mixed_corpus.py lines COUNT OUT    words, numbers, capitals, blank lines, tabs, runs of spaces

The same arguments always give the same file.
"""
import random
import sys

WORDS = ("the quick brown fox jumps over lazy dog and of to in report meeting tomorrow please send "
         "update iphone usa api pdf chatgpt inc. llc javascript html don't e-mail 3rd well-known "
         "café naïve straße über Delta Δελτα Москва 東京 👍 résumé nasa ok with from for a an data "
         "value is it we shall review budget draft notes").split()
TERMS = ["iPhone", "USA", "API", "PDF", "ChatGPT", "JavaScript", "HTML", "App Store", "Inc.", "LLC"]
SPANS = ["https://example.com/Path/To/Page?Query=One.", "www.Example.org/docs",
         "anna.smith@Example.COM", "ops-team@corp.example.net", "/Users/anna/Documents/Report.PDF",
         "/home/lee/src/Main.cpp", "~/notes/Todo.txt", "C:\\Temp\\Build.log", "#launchDay", "@jordanLee",
         "`std::vector<int>`", "`git commit -m`", "`~/bin/run.sh`", "`https://api.example.com/v2`",
         "`/tmp/cache`"]


def prose(size, out):
    rng = random.Random(7)
    written = 0
    lines = []
    while written < size:
        words = []
        for _ in range(rng.randint(4, 18)):
            roll = rng.random()
            if roll < 0.06:
                words.append(rng.choice(SPANS))
            elif roll < 0.09:
                words.append(rng.choice(TERMS))
            elif roll < 0.12:
                words.append(str(rng.randint(0, 99999)))
            else:
                word = rng.choice(WORDS)
                words.append(word.upper() if rng.random() < 0.03 else word)
        line = " ".join(words)
        line = line[0].upper() + line[1:] + rng.choice([".", ".", "!", "?", ":"])
        lines.append(line)
        written += len(line.encode()) + 1
        if len(lines) >= 4096:
            out.write("\n".join(lines) + "\n")
            lines = []
    if lines:
        out.write("\n".join(lines) + "\n")


def short_lines(count, out):
    rng = random.Random(7)
    words = "alpha Beta gamma Delta omega Item file note Task x".split()
    lines = []
    for _ in range(count):
        roll = rng.random()
        if roll < 0.05:
            lines.append("")
            continue
        if roll < 0.08:
            lines.append("  \t ")
            continue
        w, v = rng.choice(words), rng.choice(words)
        k = rng.randrange(1000 if rng.random() < 0.5 else 200000)
        if roll < 0.20:
            lines.append(f"  {w}\t{k}  {v}")
        elif roll < 0.85:
            lines.append(f"{w} {k} {v}")
        else:
            lines.append(f"{w} {k}")
    out.write("\n".join(lines) + "\n")


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("prose", "lines"):
        sys.exit(__doc__)
    with open(sys.argv[3], "w", encoding="utf-8", newline="\n") as out:
        (prose if sys.argv[1] == "prose" else short_lines)(int(sys.argv[2]), out)


main()
