#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# refresh() of the clipboard monitor on a 50 MB plain-text clipboard, read and statistics
# together. It needs an X display, so it runs on a private test desktop.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
build="${WORDLOOM_BUILD_DIR:-$root/build}"
bench="$build/clipboard/ui/clipboard_monitor_refresh_bench"
if [ ! -x "$bench" ]; then
  echo "not built: $bench" >&2
  exit 1
fi
"$root/scripts/desktop.sh" "$bench" "$@"
