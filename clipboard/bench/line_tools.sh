#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The line tools of wordloom-text against the usual shell tools, side by side on the same
# one-million-line file. Prints the best of three wall-clock times for each and the ratio.
# WORDLOOM_BUILD_DIR names an optimised build; LINES_IN_FILE changes the size of the file.
set -euo pipefail

build_dir=${WORDLOOM_BUILD_DIR:-build-bench}
filter="$build_dir/cli/wordloom-text"
[ -x "$filter" ] || { echo "no $filter: build wordloom-text first" >&2; exit 1; }
lines=${LINES_IN_FILE:-1000000}
runs=3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The comparison tools run in en_US.UTF-8; where it is not installed, it is compiled into the
# scratch folder from the locale sources instead of touching the system.
use_locale() {
  if locale -a 2>/dev/null | grep -qiE '^en_US\.utf-?8$'; then
    return 0
  fi
  mkdir -p "$work/locales"
  if command -v localedef >/dev/null && localedef -i en_US -f UTF-8 "$work/locales/en_US.UTF-8" 2>/dev/null; then
    export LOCPATH="$work/locales"
    return 0
  fi
  echo "note: en_US.UTF-8 is not available; the comparison tools run in C.UTF-8" >&2
  return 1
}
# Set only for the commands measured: this shell cannot see a locale compiled into LOCPATH.
if use_locale; then
  tool_locale=en_US.UTF-8
else
  tool_locale=C.UTF-8
fi

# Words, numbers, capitals, a share of repeated lines, blank lines, tabs and runs of spaces:
# about 14 bytes a line.
awk -v n="$lines" 'BEGIN {
  srand(7)
  split("alpha Beta gamma Delta omega Item file note Task x", words, " ")
  for (i = 1; i <= n; i++) {
    r = rand()
    if (r < 0.05) { print ""; continue }
    if (r < 0.08) { print "  \t "; continue }
    w = words[int(rand() * 10) + 1]
    v = words[int(rand() * 10) + 1]
    k = int(rand() * (rand() < 0.5 ? 1000 : 200000))
    if (r < 0.20) printf "  %s\t%d  %s\n", w, k, v
    else if (r < 0.85) printf "%s %d %s\n", w, k, v
    else printf "%s %d\n", w, k
  }
}' >"$work/input.txt"
echo "input: $(wc -l <"$work/input.txt") lines, $(wc -c <"$work/input.txt") bytes, tools in $tool_locale"

# Best of $runs wall-clock seconds of a shell command reading the file on standard input.
best_time() {
  local best=""
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s.%N)
    LC_ALL=$tool_locale bash -c "$1" <"$work/input.txt" >"$work/out.txt"
    end=$(date +%s.%N)
    best=$(echo "$start $end ${best:-1e9}" | awk '{ t = $2 - $1; print (t < $3 ? t : $3) }')
  done
  echo "$best"
}

compare() {
  local name=$1 ours=$2 theirs=$3 goal=$4
  local t_ours t_theirs
  t_ours=$(best_time "$ours")
  t_theirs=$(best_time "$theirs")
  awk -v n="$name" -v a="$t_ours" -v b="$t_theirs" -v g="$goal" -v cmd="$theirs" 'BEGIN {
    ratio = b / a
    printf "%-18s wordloom-text %6.3f s   %-40s %6.3f s   %5.1fx faster (goal %sx) %s\n",
      n, a, cmd, b, ratio, g, (ratio >= g ? "ok" : "SLOWER THAN GOAL")
  }'
}

sed_whitespace="sed -e 's/[[:blank:]][[:blank:]]*/ /g' -e 's/ *\$//' | cat -s"

printf '%-18s %-22s %6.3f s\n' "cat (reading only)" "" "$(best_time cat)"
compare sort "$filter sort" "sort -f" 1
compare remove-duplicates "$filter remove-duplicates" "awk '!seen[\$0]++'" 2
compare fix-whitespace "$filter fix-whitespace" "$sed_whitespace" 4
compare remove-empty "$filter remove-empty" "$sed_whitespace" 4
compare number "$filter number --style decimal-period" "$sed_whitespace" 4
