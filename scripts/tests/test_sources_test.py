#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""check-test-sources.sh over a small planted tree and build folder: a C++, Python or shell
test file that no test builds or runs fails it; helpers beside the tests do not."""
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

script = Path(__file__).resolve().parent.parent / "check-test-sources.sh"


def check(files: list[str], built: list[str], run: list[str]) -> subprocess.CompletedProcess:
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        (root / "scripts").mkdir()
        shutil.copy(script, root / "scripts")
        for name in files:
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text("")
        build = root / "build"
        build.mkdir()
        (build / "test-sources.txt").write_text("".join(f"{root / name}\n" for name in built))
        (build / "CTestTestfile.cmake").write_text(
            "".join(f'add_test(T{i} "/bin/sh" "{root / name}")\n' for i, name in enumerate(run)))
        subprocess.run(["git", "init", "-q"], cwd=root, check=True)
        return subprocess.run(["bash", root / "scripts" / "check-test-sources.sh", "build"], cwd=root,
                              capture_output=True, text=True)


class TestSources(unittest.TestCase):
    files = ["a/tests/ThingTest.cpp", "a/tests/window_test.py", "b/tests/lab-test.sh", "b/tests/run_test.sh",
             "a/tests/helper_window.py", "b/tests/on_screen.sh"]
    built = ["a/tests/ThingTest.cpp"]
    scripts_run = ["a/tests/window_test.py", "b/tests/lab-test.sh", "b/tests/run_test.sh", "b/tests/on_screen.sh"]

    def test_every_test_built_or_run_passes(self):
        result = check(self.files, self.built, self.scripts_run)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_test_file_of_no_test_fails_and_is_named(self):
        cases = {
            "C++": ("a/tests/ThingTest.cpp", self.built[1:], self.scripts_run),
            "Python": ("a/tests/window_test.py", self.built, self.scripts_run[1:]),
            "shell": ("b/tests/lab-test.sh", self.built, [r for r in self.scripts_run if r != "b/tests/lab-test.sh"]),
        }
        for kind, (orphan, built, run) in cases.items():
            with self.subTest(kind):
                result = check(self.files, built, run)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(orphan, result.stderr)


if __name__ == "__main__":
    unittest.main()
