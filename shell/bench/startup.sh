#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How long Wordloom takes from exec to a tray icon on screen, and how long a second start
# takes to hand over and exit. Runs on a private headless desktop when there is no display.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${WORDLOOM_BUILD_DIR:-$root/build}"
program="$build/shell/wordloom"
[ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
  exec "$root/scripts/desktop.sh" bash "$0" "$@"
fi

runs=${STARTUP_RUNS:-10}
now() { date +%s%N; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home"

first_total=0
second_total=0
for _ in $(seq 1 "$runs"); do
  start=$(now)
  "$program" &
  pid=$!
  timeout 20 xdotool search --sync --onlyvisible --classname wordloom >/dev/null
  shown=$(now)
  timeout 20 "$program"
  handed=$(now)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  first_total=$(( first_total + shown - start ))
  second_total=$(( second_total + handed - shown ))
done
echo "start to tray icon: $(( first_total / runs / 1000000 )) ms (mean of $runs)"
echo "second start handing over: $(( second_total / runs / 1000000 )) ms (mean of $runs)"
