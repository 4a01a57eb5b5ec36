#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a test file of the tree is part of no test: a test that is never built or run is
# a test that never fails. A *Test.cpp file must be a source of a test target (the list the
# configure of BUILD_DIR wrote); a Python or shell test in a tests/ folder (*_test.py,
# *_test.sh, *-test.sh) must be on the command line of a CTest test of BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
list="$build/test-sources.txt"
if [[ ! -f $list ]]; then
  echo "check-test-sources: $list is missing; configure $build first" >&2
  exit 1
fi
missing=$(comm -23 <(git ls-files -co --exclude-standard '*Test.cpp' | sed "s|^|$PWD/|" | sort -u) \
  <(sort -u "$list"))
run=$(ctest --test-dir "$build" --show-only=json-v1 | python3 -c '
import json, sys
for test in json.load(sys.stdin)["tests"]:
    for word in test.get("command", []):
        print(word)')
scripts=$(git ls-files -co --exclude-standard '*/tests/*_test.py' '*/tests/*_test.sh' '*/tests/*-test.sh' \
  | sed "s|^|$PWD/|" | sort -u)
unrun=$(comm -23 <(echo "$scripts" | sed '/^$/d') <(echo "$run" | sort -u))
missing=$(printf '%s\n%s\n' "$missing" "$unrun" | sed '/^$/d')
if [[ -n $missing ]]; then
  echo "check-test-sources: these test files are part of no test:" >&2
  echo "$missing" | sed "s|^$PWD/|  |" >&2
  exit 1
fi
