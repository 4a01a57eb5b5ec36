#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a test program of the build as the lab user inside the lab that wayland-lab.sh `with`
# started. Usage: run-in-lab.sh PROGRAM [ARGS...]
set -euo pipefail
source "$(dirname "$0")/lab-test-support.sh"
install_in_lab "$1"
program=$(basename "$1")
shift
in_lab "$program $(printf '%q ' "$@")"
