#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-command figures on big texts: each transform and line tool of wordloom-text against the
# usual tool for the job, in the same run, on a 10 MB mixed text and a one-million-line file.
# Prints the median wall-clock time of RUNS runs of each, their ratio, the goal, and the peak
# memory of each command as a multiple of its input. WORDLOOM_BASELINE_DIR names a second build
# (say of the main branch) whose figures are measured in the same run, for a change's gain.
set -euo pipefail
build=${WORDLOOM_BUILD_DIR:?set WORDLOOM_BUILD_DIR to an optimised build}
filter="$build/cli/wordloom-text"
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" HOME="$work"
# The peers run in en_US.UTF-8; where it is not installed it is compiled into the scratch
# folder from the locale sources instead of touching the system.
if ! locale -a 2>/dev/null | grep -qiE '^en_US\.utf-?8$'; then
  if localedef -i en_US -f UTF-8 "$work/en_US.UTF-8" 2>/dev/null; then
    export LOCPATH="$work"
  fi
fi
export LC_ALL=en_US.UTF-8 2>/dev/null

# Prose in several scripts with links, addresses, paths, hashtags and code, about 10 MB.
python3 - "$work/mixed.txt" <<'PY'
import random, sys
random.seed(7)
words = ("the quick brown fox jumps over lazy dog and of to in report meeting tomorrow please send "
         "update iphone usa US api pdf chatgpt inc. llc JavaScript html don't e-mail 3rd well-known "
         "café naïve straße über Delta Δελτα Москва 東京 👍 résumé NASA ok with from for a an data value "
         "is it we").split()
spans = ["https://example.com/Path/To/Page?Query=One.", "www.Example.org/docs", "anna.smith@Example.COM",
         "/Users/anna/Documents/Report.PDF", "~/notes/Todo.txt", "#launchDay", "@jordanLee",
         "`std::vector<int>`"]
out, size = [], 0
while size < 10_000_000:
    line = " ".join(random.choice(spans) if random.random() < 0.04 else random.choice(words)
                    for _ in range(random.randint(4, 18)))
    line = line[0].upper() + line[1:] + "."
    out.append(line)
    size += len(line.encode()) + 1
open(sys.argv[1], "w", encoding="utf-8").write("\n".join(out) + "\n")
PY

# Words, numbers, capitals, blank lines, tabs and runs of spaces: about 14 bytes a line.
awk -v n=1000000 'BEGIN {
  srand(7)
  split("alpha Beta gamma Delta omega Item file note Task x", words, " ")
  for (i = 1; i <= n; i++) {
    r = rand()
    if (r < 0.05) { print ""; continue }
    if (r < 0.08) { print "  \t "; continue }
    w = words[int(rand() * 10) + 1]; v = words[int(rand() * 10) + 1]
    k = int(rand() * (rand() < 0.5 ? 1000 : 200000))
    if (r < 0.20) printf "  %s\t%d  %s\n", w, k, v
    else if (r < 0.85) printf "%s %d %s\n", w, k, v
    else printf "%s %d\n", w, k
  }
}' >"$work/lines.txt"

# The npm peer lives in the scratch folder only.
titlecase_peer=""
if command -v npm >/dev/null && npm install --silent --prefix "$work/npm" titlecase >/dev/null 2>&1; then
  cat >"$work/titlecase.js" <<JS
const toTitleCase = require("$work/npm/node_modules/titlecase");
const chunks = [];
process.stdin.on("data", (chunk) => chunks.push(chunk));
process.stdin.on("end", () => process.stdout.write(toTitleCase(Buffer.concat(chunks).toString("utf8"))));
JS
  titlecase_peer="node $work/titlecase.js"
fi

# Median seconds and peak resident kilobytes of RUNS runs of a shell command over a file.
measure() {
  local command=$1 input=$2 times=() peak=0
  for _ in $(seq "$runs"); do
    local start end kb
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$work/mem" bash -c "exec $command" <"$input" >"$work/out" \
      || { echo "failed: $command" >&2; return 1; }
    end=$(date +%s%N)
    times+=($(( end - start )))
    kb=$(tail -1 "$work/mem")
    (( kb > peak )) && peak=$kb
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
  echo "$median $peak"
}

baseline=${WORDLOOM_BASELINE_DIR:+$WORDLOOM_BASELINE_DIR/cli/wordloom-text}
printf '%-30s %9s %7s | %-28s %9s %7s | %7s %6s' command "ours s" "mem×" peer "peer s" "mem×" speedup goal
[ -z "$baseline" ] || printf ' | %9s %7s' "base s" "mem×"
printf '\n'
compare() {
  local name=$1 ours=$2 input=$3 peer=$4 goal=$5 memory_goal=$6
  [ -n "$peer" ] || { printf '%-30s (peer not available)\n' "$name"; return; }
  local size b_ns=0 b_kb=0
  size=$(stat -c %s "$input")
  read -r o_ns o_kb <<<"$(measure "$filter ${ours#wordloom-text }" "$input")"
  read -r p_ns p_kb <<<"$(measure "$peer" "$input")"
  [ -z "$baseline" ] || read -r b_ns b_kb <<<"$(measure "$baseline ${ours#wordloom-text }" "$input")"
  awk -v n="$name" -v a="$o_ns" -v am="$o_kb" -v p="${peer:0:28}" -v b="$p_ns" -v bm="$p_kb" \
    -v s="$size" -v g="$goal" -v mg="$memory_goal" -v c="$b_ns" -v cm="$b_kb" 'BEGIN {
    ratio = b / a; mem = am * 1024 / s
    printf "%-30s %9.3f %7.1f | %-28s %9.3f %7.1f | %6.2fx %5.1fx", n, a / 1e9, mem, p, b / 1e9,
      bm * 1024 / s, ratio, g
    if (c > 0) printf " | %9.3f %7.1f", c / 1e9, cm * 1024 / s
    printf "%s%s\n", (ratio >= g ? "" : " SLOWER THAN GOAL"), (mem <= mg ? "" : " MEMORY OVER GOAL")
  }'
}

mixed="$work/mixed.txt" lines="$work/lines.txt"
{ [ -n "${LOCPATH:-}" ] || locale -a | grep -qiE '^en_US'; } && locale_note=en_US.UTF-8 || locale_note=C.UTF-8
echo "inputs: $(stat -c %s "$mixed") bytes mixed text, $(stat -c %s "$lines") bytes in $(wc -l <"$lines") lines, $locale_note, median of $runs"
compare uppercase "wordloom-text uppercase" "$mixed" "perl -CSD -pe '\$_=uc'" 2 4
compare lowercase "wordloom-text lowercase" "$mixed" "perl -CSD -pe '\$_=lc'" 2 4
compare capitalize-words "wordloom-text capitalize-words" "$mixed" \
  "python3 -c 'import sys; sys.stdout.write(sys.stdin.read().title())'" 2 4
compare title-case "wordloom-text title-case" "$mixed" "$titlecase_peer" 5 4
compare "number --style decimal-period" "wordloom-text number --style decimal-period" "$lines" nl 1 4
compare remove-empty "wordloom-text remove-empty" "$lines" "grep -v '^\$'" 1 4
compare "join --separator ', '" "wordloom-text join --separator ', '" "$lines" "paste -sd," 1 4
compare "matching --pattern '\\d'" "wordloom-text matching --pattern '\\d'" "$lines" "grep -P '\\d'" 1 4
compare sort "wordloom-text sort" "$lines" "sort -f" 1.5 6
