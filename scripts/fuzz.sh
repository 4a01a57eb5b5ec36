#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs each libFuzzer harness for a while (FUZZ_SECONDS, default 60) over its corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
seconds=${FUZZ_SECONDS:-60}
while read -r name binary corpus; do
  echo "== $name for ${seconds}s"
  work=$(mktemp -d)
  "$binary" -max_total_time="$seconds" -print_final_stats=1 "$work" "$corpus"
  rm -rf "$work"
done < build-fuzz/fuzzers.txt
