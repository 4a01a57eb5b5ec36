#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs, builds and runs every test: headless ones, display ones on a private desktop,
# Wayland ones in headless Wayland labs, the fuzz corpora through libFuzzer builds, and the
# formatting check.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWORDLOOM_FUZZ=OFF >/dev/null
scripts/check-test-sources.sh build
scripts/check-include-cycles.py
cmake --build build -j "$jobs"

CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DWORDLOOM_FUZZ=ON -DWORDLOOM_GUI=OFF -DWORDLOOM_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"

# Tests get a private home so they never touch the user's own settings, and a private
# temporary folder for everything they make there; both go when the run ends, so the run
# leaves /tmp as it found it. Some tests take write access away from their folders.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/wordloom-test.XXXXXX")
trap 'chmod -R u+rwX "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
mkdir "$scratch/home" "$scratch/tmp"
# Tests that drop to another user (a read-only folder means nothing to root) must still reach
# their files: the scratch folder is open to pass through, its tmp/ is shared like /tmp.
chmod 0755 "$scratch"
chmod 1777 "$scratch/tmp"
export HOME="$scratch/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_CACHE_HOME="$HOME/.cache"
export TMPDIR="$scratch/tmp"
status=0
scripts/check-format.sh || status=1
ctest --test-dir build -L headless --output-on-failure -j "$jobs" || status=1
ctest --test-dir build-fuzz -L fuzz --output-on-failure -j "$jobs" || status=1
if ctest --test-dir build -L x11 -N | grep -q 'Total Tests: [1-9]'; then
  scripts/desktop.sh ctest --test-dir build -L x11 --output-on-failure || status=1
fi
# Each Wayland test starts and ends a lab of its own, so they may run side by side.
ctest --test-dir build -L wayland --output-on-failure -j 3 || status=1
exit $status
