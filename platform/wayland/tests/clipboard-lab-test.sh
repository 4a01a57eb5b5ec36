#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a Wayland lab with a native window in front: text another Wayland program copied is
# title-cased by `wordloom --action title-case`, and a Wayland program pastes the result.
# Then the same the other way: Wordloom's own write is what a Wayland program reads.
# Usage: wayland-lab.sh with KIND clipboard-lab-test.sh WORDLOOM
set -euo pipefail
source "$(dirname "$0")/../../../scripts/lab/lab-test-support.sh"

install_in_lab "$1"
open_native_window "Lab window" "typed in the lab window"
start_wordloom

transform() {
  local copied=$1 expected=$2
  copy_in_lab "$copied"
  in_lab "wordloom --action title-case" || fail "--action title-case exited with $?"
  local pasted
  pasted=$(in_lab "wl-paste --no-newline") || fail "nothing to paste after the transform"
  [ "$pasted" = "$expected" ] || fail "pasted '$pasted', expected '$expected'"
}

transform "the quick brown fox" "The Quick Brown Fox"
# Another copy after our own write: the change must be seen, not our old text kept.
transform "a tale of two cities, see https://example.org/a_b" "A Tale of Two Cities, See https://example.org/a_b"
transform "ünïcödé wörds ärë kept" "Ünïcödé Wörds Ärë Kept"

[ "$(grep '^focus' "$LAB_DIR/home/window.log" | tail -n 1)" = "focus in" ] \
  || fail "the native window lost the focus during the test"
echo "PASS ($LAB_KIND): clipboard transform with a native window in front"
