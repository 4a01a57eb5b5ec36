#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# In a KWin lab with a native window in front: the Title Case hot key (Shift+Super+T), pressed
# on the compositor's own keyboard, title-cases the clipboard; the native window keeps the
# focus and sees no key of the chord's but the modifiers.
# Usage: wayland-lab.sh with kwin hot-key-lab-test.sh WORDLOOM KWIN-FAKE-KEYS
set -euo pipefail
source "$(dirname "$0")/../../../scripts/lab/lab-test-support.sh"

install_in_lab "$1"
install_in_lab "$2"
open_native_window "Lab window" "typed in the lab window"
start_wordloom
# Meta+Shift+T as the service stores it: 0x10000000 | 0x02000000 | 'T'.
lab_wait 20 "gdbus call --session --dest org.kde.kglobalaccel --object-path /kglobalaccel \
  --method org.kde.KGlobalAccel.shortcut \"['org.wordloom.Wordloom', 'title-case', '', '']\" | grep -q 301989972" \
  || fail "the Title Case shortcut did not reach KDE's shortcut service"

copy_in_lab 'the hot key fires here'
# evdev: 42 Left Shift, 125 Left Meta, 20 T; once.
in_lab "kwin-fake-keys 42+125+20"
lab_wait 10 "[ \"\$(wl-paste --no-newline)\" = 'The Hot Key Fires Here' ]" || true
pasted=$(in_lab "wl-paste --no-newline")
[ "$pasted" = "The Hot Key Fires Here" ] || fail "after the hot key the clipboard holds '$pasted'"
grep -q "^text " "$LAB_DIR/home/window.log" && fail "the native window received the chord's key"
[ "$(grep '^focus' "$LAB_DIR/home/window.log" | tail -n 1)" = "focus in" ] \
  || fail "the native window lost the focus"
echo "PASS ($LAB_KIND): the Title Case hot key with a native window in front"
