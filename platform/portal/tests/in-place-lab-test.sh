#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a Wayland lab: `wordloom --service transformTitleCase` replaces the selection of a native
# window's field, reading the primary selection through data-control and typing through the
# desktop's RemoteDesktop portal (KDE) or a virtual keyboard (wlroots).
# Usage: wayland-lab.sh with kwin|sway in-place-lab-test.sh WORDLOOM KWIN-FAKE-KEYS VIRTUAL-CONTROL-KEYS
set -euo pipefail
source "$(dirname "$0")/../../../scripts/lab/lab-test-support.sh"

install_in_lab "$1"
install_in_lab "$2"
install_in_lab "$3"
open_native_window "Lab window" "make this title case"
start_wordloom
copy_in_lab 'the user clipboard'
# Ctrl+A selects the whole field, which sets the primary selection: typed with the
# compositor's own fake input on KWin (evdev 29, 30), a virtual keyboard on sway (30).
case $LAB_KIND in
kwin) in_lab "kwin-fake-keys 29+30" || fail "KWin's fake input refused" ;;
*) in_lab "virtual-control-keys 30" || fail "the virtual keyboard refused" ;;
esac
lab_wait 10 "[ \"\$(wl-paste --primary --no-newline)\" = 'make this title case' ]" || fail "the field's text was not selected"

in_lab "wordloom --service transformTitleCase" || fail "--service exited with $?"
lab_wait 10 "grep -q '^text Make%20This%20Title%20Case$' \$HOME/window.log" \
  || fail "the field holds '$(grep '^text ' "$LAB_DIR/home/window.log" | tail -n 1)'"
[ "$(grep '^focus' "$LAB_DIR/home/window.log" | tail -n 1)" = "focus in" ] || fail "the native window lost the focus"
echo "PASS ($LAB_KIND): a native field's selection replaced in place"
