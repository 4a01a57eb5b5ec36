#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the tray keeps of big texts: its resident memory fresh, after 20 transforms of a 5 MB
# clipboard that xclip offers anew each time (as a user copying again), and each half second
# for the 5 s after. Runs on a private headless desktop when there is no display.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${WORDLOOM_BUILD_DIR:-$root/build}"
program="$build/shell/wordloom"
[ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
command -v xclip >/dev/null || { echo "xclip is needed" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
  exec "$root/scripts/desktop.sh" bash "$0" "$@"
fi

runs=${MEMORY_RUNS:-20}
action=${MEMORY_ACTION:-title-case}
home=$(mktemp -d)
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home"
chmod 700 "$home"
python3 "$root/cli/bench/mixed_corpus.py" prose 5000000 "$home/text.txt"

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$home"' EXIT
timeout 20 xdotool search --sync --onlyvisible --classname wordloom >/dev/null
rss() { awk '/^VmRSS:/ { printf "%.0f", $2 / 1024 }' "/proc/$pid/status"; }
sleep 1
echo "fresh: $(rss) MB"

peak=0
for round in $(seq 1 "$runs"); do
  xclip -selection clipboard -i "$home/text.txt"
  timeout 60 "$program" --action "$action" >/dev/null
  now=$(rss)
  (( now > peak )) && peak=$now
done
echo "after $runs $action runs on $(stat -c %s "$home/text.txt") bytes: $(rss) MB (highest between runs $peak MB)"
for tenth in 5 10 15 20 25 30 35 40 45 50; do
  sleep 0.5
  printf '%s s: %s MB\n' "$(awk -v t="$tenth" 'BEGIN { printf "%.1f", t / 10 }')" "$(rss)"
done
