#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds an optimised tree and runs every benchmark: the Google Benchmark suites and the
# whole-command comparisons.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DWORDLOOM_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc)"
export WORDLOOM_BUILD_DIR="$PWD/build-bench"
find build-bench -type f -name '*_benchmark' -perm -u+x | sort | while read -r bench; do
  echo "== $bench"
  "$bench" "$@"
done
find . -path ./build\* -prune -o -type f -path '*/bench/*.sh' -print | sort | while read -r script; do
  echo "== $script"
  bash "$script"
done
