#!/bin/sh
# SPDX-License-Identifier: MIT
# Writes a man page from the program's own --help and --version, so the page and the help
# never disagree, plus the sections of INCLUDE. With --operations, every operation listed
# under "Subcommands:" gets its own --help (its options) in an OPERATIONS section.
# Usage: make-man-page.sh PROGRAM NAME-LINE INCLUDE OUTPUT [--operations]
set -eu
program=$1 name=$2 include=$3 output=$4 operations=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$include" "$work/include.h2m"
if [ "$operations" = --operations ]; then
  {
    echo "[OPERATIONS]"
    "$program" --help | sed -n '/^Subcommands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }' |
      while read -r operation; do
        echo ".TP"
        printf '\\fB%s\\fR\n' "$operation"
        "$program" "$operation" --help | head -n 1
        "$program" "$operation" --help | sed -n '/^Options:/,/^$/p' | grep -v -e '^Options:' -e '--help' |
          sed -e 's/^ *//' -e '/^$/d' -e 's/^/.br\n/' -e 's/-/\\-/g'
      done
  } >>"$work/include.h2m"
fi
# Qt programs print their help without a display too.
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" help2man --no-info --section 1 --name "$name" \
  --include "$work/include.h2m" --output "$work/page.1" "$program"
gzip -9n <"$work/page.1" >"$output"
