#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""check-include-cycles.py over small planted trees: a loop between top-level folders fails
however deep in them its ends lie, and so does a backend header of platform/ included from
outside it; includes from tests, fuzzers, benchmarks and testsupport/ never count."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

script = Path(__file__).resolve().parent.parent / "check-include-cycles.py"


def check(files: dict[str, str], *options: str) -> subprocess.CompletedProcess:
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        subprocess.run(["git", "init", "-q"], cwd=root, check=True)
        return subprocess.run([sys.executable, script, "--root", root, *options], capture_output=True, text=True)


def includes(*targets: str) -> str:
    return "".join(f'#include "{target}"\n' for target in targets) + "int x;\n"


class IncludeCycles(unittest.TestCase):
    def test_loops_between_top_level_folders_fail(self):
        cases = {
            "direct": {"a/A.h": includes("b/B.h"), "b/B.h": includes("a/A.h")},
            # The loop the old per-library count missed: its ends sit in subfolders.
            "through subfolders": {
                "a/ui/View.cpp": includes("b/Model.h"),
                "b/Model.h": includes("c/Store.h"),
                "c/Store.h": "int y;\n",
                "c/core/Store.cpp": includes("a/Kit.h"),
                "a/Kit.h": "int z;\n",
            },
        }
        for name, files in cases.items():
            with self.subTest(name):
                result = check(files)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn("include cycle: ", result.stderr)

    def test_only_platform_names_a_backend(self):
        tree = {
            "platform/Pasteboard.h": "int p;\n",
            "platform/x11/X11Pasteboard.h": includes("platform/Pasteboard.h"),
            "platform/Loader.cpp": includes("platform/x11/X11Pasteboard.h"),
            "clipboard/tests/PasteboardTest.cpp": includes("platform/x11/X11Pasteboard.h"),
            "clipboard/Manager.h": includes("platform/Pasteboard.h"),
        }
        self.assertEqual(check(tree).returncode, 0)
        leaking = dict(tree, **{"clipboard/ui/Monitor.cpp": includes("platform/x11/X11Pasteboard.h")})
        result = check(leaking)
        self.assertEqual(result.returncode, 1)
        self.assertIn("clipboard/ui/Monitor.cpp includes platform/x11/X11Pasteboard.h", result.stderr)

    def test_a_stack_and_includes_from_test_code_pass(self):
        cases = {
            "stack": {
                "top/ui/Window.cpp": includes("middle/Model.h", "bottom/Text.h"),
                "middle/Model.h": includes("bottom/Text.h"),
                "bottom/Text.h": "int y;\n",
            },
            "test code above its folder": {
                "bottom/Text.h": "int y;\n",
                "top/Window.h": includes("bottom/Text.h"),
                "bottom/tests/TextTest.cpp": includes("top/Window.h"),
                "bottom/fuzz/TextFuzzer.cpp": includes("top/Window.h"),
                "bottom/ui/bench/Bench.cpp": includes("top/Window.h"),
                "testsupport/Helpers.h": includes("top/Window.h"),
                "top/Helpers.cpp": includes("testsupport/Helpers.h"),
            },
            "include of a missing file": {"a/A.h": includes("b/Gone.h"), "b/B.h": includes("a/A.h")},
        }
        for name, files in cases.items():
            with self.subTest(name):
                result = check(files)
                self.assertEqual(result.returncode, 0, result.stderr)

    def test_the_graph_names_top_level_folders_only(self):
        result = check({"a/ui/deep/View.cpp": includes("b/core/Model.h"), "b/core/Model.h": "int y;\n"}, "--graph")
        self.assertEqual(result.stdout, "a -> b\n")


if __name__ == "__main__":
    unittest.main()
