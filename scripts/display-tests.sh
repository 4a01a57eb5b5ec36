#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the display tests of a build on a private desktop, one at a time (they share its one
# clipboard). A build with no display test fails: a suite that silently ran nothing would
# pass for ever.
# Usage: scripts/display-tests.sh CTEST_ARGS... (e.g. --preset asan-ubsan, or --test-dir build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

if ! ctest "$@" -L x11 -N | grep -q 'Total Tests: [1-9]'; then
  echo "display-tests: no display test is configured (ctest $*)" >&2
  exit 1
fi
exec "$here/desktop.sh" ctest "$@" -L x11 --no-tests=error --output-on-failure
