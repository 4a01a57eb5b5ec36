# SPDX-License-Identifier: MIT
# What the shell tests share; sourced. A work folder that goes at exit, failures counted by
# fail() so that every case runs, and finish to end with their verdict.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

finish() {
  [ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
}
