#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The running program, as a user meets it: another window shows text, the capture is started
# the way a desktop shortcut starts it (wordloom --action capture), the pointer drags over the
# text, and another client then reads that text from the clipboard while "Text copied" shows.
# The tray icon is still in the panel afterwards. Runs on the test desktop.
set -euo pipefail
build="$1"
home=$(mktemp -d)
export HOME="$home" XDG_CONFIG_HOME="$home/.config"
mkdir -p "$XDG_CONFIG_HOME/wordloom"
# A user who has been through the welcome guide already.
printf '{"onboardingCompletedV11": true}' > "$XDG_CONFIG_HOME/wordloom/defaults.json"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

window_log="$home/window.log"
"$build/capture/ui/capture_text_window" 17 "Meeting moved to 3:30 PM" "Room B-204, see https://wordloom.org/x" \
  >"$window_log" &
pids+=($!)
"$build/shell/wordloom" >"$home/app.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
  grep -q '^text ' "$window_log" && [ "$(xwininfo -root -tree | grep -c '("wordloom" "Wordloom")  22x22')" -gt 0 ] && break
  sleep 0.1
done
read -r _ x y w h < <(grep '^text ' "$window_log")
tray_before=$(xwininfo -root -tree | grep -c '"Wordloom": ("wordloom" "Wordloom")  22x22' || true)

"$build/shell/wordloom" --action capture
sleep 0.8
left=$((x - 10)) top=$((y - 8)) right=$((x + w + 10)) bottom=$((y + h + 8))
xdotool mousemove "$left" "$top"
sleep 0.1
xdotool mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove $((left + (right - left) * step / 6)) $((top + (bottom - top) * step / 6))
  sleep 0.03
done
xdotool mouseup 1

expected=$'Meeting moved to 3:30 PM\nRoom B-204, see https://wordloom.org/x'
copied=""
for _ in $(seq 1 100); do
  copied=$(xclip -o -selection clipboard 2>/dev/null || true)
  [ "$copied" = "$expected" ] && break
  sleep 0.1
done
status=0
if [ "$copied" != "$expected" ]; then
  echo "clipboard holds: [$copied]" >&2
  status=1
fi
# The status message: a 220 × 44 window of ours, just under the selection.
tree=$(xwininfo -root -tree)
if ! grep -q '220x44+' <<<"$tree"; then
  echo "no status message on screen" >&2
  status=1
fi
tray_after=$(grep -c '"Wordloom": ("wordloom" "Wordloom")  22x22' <<<"$tree" || true)
if [ "$tray_after" != "$tray_before" ]; then
  echo "tray icons before and after: $tray_before, $tray_after" >&2
  status=1
fi
exit $status
