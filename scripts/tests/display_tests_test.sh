#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/display-tests.sh fails a build that has no display test, and runs the ones a build
# has on a desktop of their own.
set -uo pipefail
scripts="$(cd "$(dirname "$0")/.." && pwd)"
. "$scripts/../testsupport/script-test-support.sh"

# A build tree as ctest reads it, with the tests given as "name label command".
tree() {
  local dir="$work/$1"
  shift
  mkdir -p "$dir"
  : >"$dir/CTestTestfile.cmake"
  while [ $# -gt 0 ]; do
    printf 'add_test(%s %s)\nset_tests_properties(%s PROPERTIES LABELS %s)\n' "$1" "$3" "$1" "$2" \
      >>"$dir/CTestTestfile.cmake"
    shift 3
  done
  echo "$dir"
}

headless_only=$(tree headless_only quick headless /bin/true)
output=$("$scripts/display-tests.sh" --test-dir "$headless_only" 2>&1) && fail "a build without display tests passed"
grep -q "no display test is configured" <<<"$output" || fail "no reason given: $output"

# The positive control: the display test runs, and it sees a display.
with_display=$(tree with_display quick headless /bin/true \
  on_display x11 "/bin/sh -c \"xprop -root _NET_SUPPORTING_WM_CHECK\"")
output=$("$scripts/display-tests.sh" --test-dir "$with_display" 2>&1) || fail "the display test failed: $output"
grep -q "1 tests passed\|100% tests passed" <<<"$output" || fail "the display test did not run: $output"

failing=$(tree failing on_display x11 /bin/false)
"$scripts/display-tests.sh" --test-dir "$failing" >/dev/null 2>&1 && fail "a failing display test passed"

finish
