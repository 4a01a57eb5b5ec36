#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Screen text recognition against the plain tesseract command on rendered screenshots. Renders
# off screen, so it needs no display.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
build="${WORDLOOM_BUILD_DIR:-$root/build}"
bench="$build/capture/ui/capture_ocr_bench"
if [ ! -x "$bench" ]; then
  echo "not built: $bench" >&2
  exit 1
fi
OMP_THREAD_LIMIT=1 QT_QPA_PLATFORM=offscreen "$bench" "$@"
