#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a private X server whose one screen has the given size, with no window
# manager, so the whole screen is available. Usage: on_screen.sh WIDTHxHEIGHT COMMAND [ARGS...]
set -euo pipefail
size=$1
shift
runtime=$(mktemp -d)
cleanup() {
  kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$runtime/display" >"$runtime/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 1 200); do
  [ -s "$runtime/display" ] && break
  sleep 0.05
done
[ -s "$runtime/display" ] || { cat "$runtime/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$runtime/display")" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime"
"$@"
