#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts Wordloom in the tray of the current desktop. Without a display it shows the
# command-line filter at work instead.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -x build/shell/wordloom ] && [ -n "${DISPLAY:-}" ]; then
  exec build/shell/wordloom "$@"
fi
if [ -x build/shell/wordloom ]; then
  echo "No display is set: starting Wordloom on a private headless desktop (Ctrl+C ends it)."
  exec scripts/desktop.sh build/shell/wordloom "$@"
fi
filter=build/cli/wordloom-text
echo "Wordloom's text filter:"
for op in smart-case title-case uppercase lowercase capitalize-words; do
  printf '  %-17s ' "$op:"
  printf 'the quick brown fox visits https://Example.com/Path with an iPhone' | "$filter" "$op"
  echo
done
