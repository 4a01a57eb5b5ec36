#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a private headless desktop: Xvfb, a window manager and a tray host.
# Usage: scripts/desktop.sh COMMAND [ARGS...]
# Display tests share that desktop's one clipboard, so run them one at a time on it.
set -euo pipefail

runtime=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

# Xvfb picks a free display itself and says which once it accepts connections: two desktops
# started at the same moment can never end up sharing one display (and one clipboard).
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$runtime/display" >"$runtime/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 200); do
  [ -s "$runtime/display" ] && break
  kill -0 "${pids[0]}" 2>/dev/null || { cat "$runtime/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$runtime/display" ] || { echo "Xvfb did not start" >&2; cat "$runtime/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$runtime/display")"

# The window manager and the panel write their settings, logs and caches under a home of their
# own inside the runtime folder, so a private desktop leaves nothing in the user's home.
desktop_home="$runtime/desktop-home"
mkdir -p "$desktop_home"
desktop_environment=(HOME="$desktop_home" XDG_CONFIG_HOME="$desktop_home/.config"
  XDG_CACHE_HOME="$desktop_home/.cache" XDG_DATA_HOME="$desktop_home/.local/share")
env "${desktop_environment[@]}" openbox >"$runtime/openbox.log" 2>&1 &
pids+=($!)
env "${desktop_environment[@]}" tint2 >"$runtime/tint2.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 && break
  sleep 0.05
done
# The tray host must own its selection before a tray icon can embed; on a busy machine tint2
# takes well over a second to get there. Its panel window appears with its tray.
for _ in $(seq 1 200); do
  xwininfo -root -tree 2>/dev/null | grep -q '"tint2"' && break
  sleep 0.05
done
sleep 0.3

export XDG_RUNTIME_DIR="$runtime"
export QT_QPA_PLATFORM=xcb
"$@"
