#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a *Test.cpp file of the tree is part of no test target: a test that is never
# built is a test that never fails. Reads the list the configure of BUILD_DIR wrote.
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
if [[ -n $missing ]]; then
  echo "check-test-sources: these test files are part of no test target:" >&2
  echo "$missing" | sed "s|^$PWD/|  |" >&2
  exit 1
fi
