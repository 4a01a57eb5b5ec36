#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a Wayland lab: `wordloom --action capture --region` reads a native window's text (which
# XWayland's own screen grab shows black) and a Wayland program pastes it; a region too small
# to read exits 1 with the reason and leaves the clipboard alone.
# Usage: wayland-lab.sh with KIND capture-region-lab-test.sh WORDLOOM
set -euo pipefail
source "$(dirname "$0")/../../../scripts/lab/lab-test-support.sh"

install_in_lab "$1"
open_native_window "Lab window" "typed in the lab window" "Wordloom reads this line"
start_wordloom

copy_in_lab 'left alone'
# Focus comes with the window's first frame; GNOME may still be closing its overview over it.
sleep 0.5
in_lab "wordloom --action capture --region 0,0,1280,800" || fail "--action capture --region exited with $?"
pasted=$(in_lab "wl-paste --no-newline") || fail "nothing to paste after the capture"
grep -qi "wordloom reads this line" <<<"$pasted" || fail "the capture read '$pasted'"

status=0
message=$(in_lab "wordloom --action capture --region 0,0,4,4 2>&1") || status=$?
[ $status -eq 1 ] || fail "a 4 × 4 region exited with $status"
grep -q "at least 8" <<<"$message" || fail "a 4 × 4 region said '$message'"
[ "$(in_lab "wl-paste --no-newline")" = "$pasted" ] || fail "a refused capture changed the clipboard"
echo "PASS ($LAB_KIND): a native window's text captured by region"
