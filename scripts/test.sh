#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs, builds and runs every test the way CI does, with warnings counted as errors:
# - the asan-ubsan tree runs every headless, display (a private X desktop) and Wayland (headless
#   Wayland labs) test, the fuzz corpora's replays among them, under AddressSanitizer and
#   UndefinedBehaviorSanitizer;
# - the tsan tree builds only the tests labelled threads and runs them under ThreadSanitizer;
# - the default tree is built too, since its optimiser finds warnings a -O1 build does not,
#   and the package made from it (label package) and the checks too slow for a sanitizer
#   (label optimised) are tested there;
# - the fuzz tree builds the libFuzzer harnesses and replays their corpora through them
#   (scripts/fuzz.sh runs them for longer).
# Each stage says how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
jobs=$(nproc)
# A machine that built before rebuilds from its cache; a fresh one simply compiles.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
strict=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)

stage() {
  local name=$1 start=$SECONDS result=0
  shift
  echo "== $name"
  "$@" || result=$?
  echo "== $name: $((SECONDS - start)) s"
  return $result
}

# Every test result is collected; a failed check or build ends the run at once.
status=0
tests() {
  stage "$@" || status=1
}

configure_all() {
  for preset in asan-ubsan tsan default fuzz; do
    cmake --preset "$preset" "${strict[@]}" >/dev/null
  done
}

build_threaded_tests() {
  local targets
  targets=$(ctest --test-dir build-tsan -N -L threads | sed -n 's/^ *Test *#[0-9]*: //p')
  # shellcheck disable=SC2086 # one word per target
  cmake --build --preset tsan -j "$jobs" --target $targets
}

build_fuzzers() {
  local targets
  targets=$(cut -d ' ' -f 1 build-fuzz/fuzzers.txt)
  # shellcheck disable=SC2086 # one word per target
  cmake --build --preset fuzz -j "$jobs" --target $targets
}

stage "source checks" bash -c 'scripts/check-format.sh && scripts/check-include-cycles.py'
stage "configure" configure_all
scripts/check-test-sources.sh build-asan-ubsan
stage "build asan-ubsan" cmake --build --preset asan-ubsan -j "$jobs"
stage "build tsan (threaded tests)" build_threaded_tests
stage "build default" cmake --build --preset default -j "$jobs"
stage "build fuzz (harnesses)" build_fuzzers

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
tests "headless tests, asan-ubsan" ctest --preset asan-ubsan -L headless -LE package --no-tests=error -j "$jobs"
tests "display tests, asan-ubsan" scripts/display-tests.sh --preset asan-ubsan
# Each Wayland test starts and ends a lab of its own, so they may run side by side.
tests "wayland tests, asan-ubsan" ctest --preset asan-ubsan -L wayland -j 3
tests "headless threaded tests, tsan" ctest --preset tsan -L threads -LE x11 --no-tests=error -j "$jobs"
tests "display threaded tests, tsan" scripts/display-tests.sh --preset tsan -L threads
tests "fuzz corpora, libFuzzer" ctest --preset fuzz --no-tests=error -j "$jobs"
# The package as it ships (hardened, which a sanitized build is not), and the checks too slow
# to run under a sanitizer.
tests "package and optimised tests, default" ctest --preset default -L '^(package|optimised)$' --no-tests=error -j "$jobs"
exit $status
