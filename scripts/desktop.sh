#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a private headless desktop: Xvfb, a window manager and a tray host.
# Usage: scripts/desktop.sh COMMAND [ARGS...]
set -euo pipefail

display_number=$(( 90 + RANDOM % 400 ))
while [ -e "/tmp/.X11-unix/X${display_number}" ] || [ -e "/tmp/.X${display_number}-lock" ]; do
  display_number=$(( display_number + 1 ))
done
export DISPLAY=":${display_number}"
runtime=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >"$runtime/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.05
done
openbox >"$runtime/openbox.log" 2>&1 &
pids+=($!)
tint2 >"$runtime/tint2.log" 2>&1 &
pids+=($!)
# The tray host must own its selection before a tray icon can embed.
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 && break
  sleep 0.05
done
sleep 0.5

export XDG_RUNTIME_DIR="$runtime"
export QT_QPA_PLATFORM=xcb
"$@"
