#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The longest main-thread stall of the application while another program misbehaves on the
# clipboard (never answers, re-claims it, offers 200,000 targets) or holds 50 MB of text.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${WORDLOOM_BUILD_DIR:-$root/build}"
probe="$build/shell/clipboard_stall_probe"
owner="$build/testsupport/x11_hostile_owner"
for program in "$probe" "$owner"; do
  [ -x "$program" ] || { echo "not built: $program" >&2; exit 1; }
done
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config"
"$root/scripts/desktop.sh" "$probe" "$owner"
