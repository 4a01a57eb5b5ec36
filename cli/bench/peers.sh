#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-command figures on big texts: each transform and line tool of wordloom-text against the
# usual tool for the job, in the same run, on all cores and on one core (taskset), on mixed
# prose made by mixed_corpus.py (10 MB timed, 100 MB for memory and thread scaling, 1 GB with
# BENCH_GIGABYTE=1) and a one-million-line file. Runs are interleaved (ours, the peer, ours on
# one core, the peer on one core, then the next round) and each round gives a ratio; the table
# shows the median of ROUNDS ratios, the goal, and the peak memory of each command as a
# multiple of its input. WORDLOOM_BASELINE_DIR names a second build (say of the main branch)
# whose times are measured in the same rounds, for a change's gain.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${WORDLOOM_BUILD_DIR:?set WORDLOOM_BUILD_DIR to an optimised build}
filter="$build/cli/wordloom-text"
baseline=${WORDLOOM_BASELINE_DIR:+$WORDLOOM_BASELINE_DIR/cli/wordloom-text}
rounds=${ROUNDS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" HOME="$work"
# One core for the one-core column: the last this process may use.
one_core=$(taskset -pc $$ | sed 's/.*: //; s/.*[,-]//')

# The peers run in en_US.UTF-8; where it is not installed it is compiled into the scratch
# folder from the locale sources instead of touching the system.
if ! locale -a 2>/dev/null | grep -qiE '^en_US\.utf-?8$'; then
  if localedef -i en_US -f UTF-8 "$work/en_US.UTF-8" 2>/dev/null; then
    export LOCPATH="$work"
  fi
fi
export LC_ALL=en_US.UTF-8 2>/dev/null

python3 "$here/mixed_corpus.py" prose 10000000 "$work/prose10.txt"
python3 "$here/mixed_corpus.py" prose 100000000 "$work/prose100.txt"
python3 "$here/mixed_corpus.py" lines 1000000 "$work/lines.txt"
printf 'the quick brown fox\n' >"$work/tiny.txt"

# The npm peers live in the scratch folder only; a peer that cannot be installed is skipped.
titlecase_peer="" sentencecase_peer=""
if command -v npm >/dev/null && command -v node >/dev/null \
  && npm install --silent --no-audit --no-fund --prefix "$work/npm" titlecase change-case >/dev/null 2>&1; then
  cat >"$work/titlecase.js" <<JS
const toTitleCase = require("$work/npm/node_modules/titlecase");
const chunks = [];
process.stdin.on("data", (chunk) => chunks.push(chunk));
process.stdin.on("end", () => process.stdout.write(toTitleCase(Buffer.concat(chunks).toString("utf8"))));
JS
  cat >"$work/sentencecase.mjs" <<JS
import { sentenceCase } from "$work/npm/node_modules/change-case/dist/index.js";
const chunks = [];
process.stdin.on("data", (chunk) => chunks.push(chunk));
process.stdin.on("end", () => process.stdout.write(sentenceCase(Buffer.concat(chunks).toString("utf8"))));
JS
  titlecase_peer="node $work/titlecase.js"
  sentencecase_peer="node $work/sentencecase.mjs"
fi

# One run of a shell command over a file: "nanoseconds peak-kilobytes".
run_once() {
  local command=$1 input=$2 start end
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$work/mem" bash -c "exec $command" <"$input" >"$work/out" \
    || { echo "failed: $command" >&2; return 1; }
  end=$(date +%s%N)
  echo "$(( end - start )) $(tail -1 "$work/mem")"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

pinned() { echo "taskset -c $one_core $1"; }

printf '%-22s %-24s | %8s %8s %6s %5s | %8s %8s %6s %5s | %5s %5s %5s %4s | %s\n' \
  command peer "ours s" "peer s" ratio goal "1c ours" "1c peer" "1c ×" goal \
  "m10" "m100" "peer" goal notes
compare() {
  local name=$1 args=$2 input=$3 large=$4 peer=$5 goal=$6 one_goal=$7 memory_goal=$8
  if [ -z "$peer" ]; then
    printf '%-22s (peer not available: skipped)\n' "$name"
    return
  fi
  local ours="$filter $args" all=() one=() ours_s=() peer_s=() ours1_s=() peer1_s=() base_s=()
  local kb10=0 peer_kb=0 ns kb
  for _ in $(seq "$rounds"); do
    read -r ns kb <<<"$(run_once "$ours" "$input")"; local o=$ns; (( kb > kb10 )) && kb10=$kb
    read -r ns kb <<<"$(run_once "$peer" "$input")"; local p=$ns; (( kb > peer_kb )) && peer_kb=$kb
    read -r ns kb <<<"$(run_once "$(pinned "$ours")" "$input")"; local o1=$ns
    read -r ns kb <<<"$(run_once "$(pinned "$peer")" "$input")"; local p1=$ns
    all+=("$(awk -v a="$o" -v b="$p" 'BEGIN { print b / a }')")
    one+=("$(awk -v a="$o1" -v b="$p1" 'BEGIN { print b / a }')")
    ours_s+=("$o") peer_s+=("$p") ours1_s+=("$o1") peer1_s+=("$p1")
    if [ -n "$baseline" ]; then
      read -r ns kb <<<"$(run_once "$baseline $args" "$input")"; base_s+=("$ns")
    fi
  done
  local kb100="-"
  [ -z "$large" ] || kb100=$(run_once "$ours" "$large" | cut -d' ' -f2)
  local size large_size=1
  size=$(stat -c %s "$input")
  [ -z "$large" ] || large_size=$(stat -c %s "$large")
  local base_note=""
  [ -z "$baseline" ] || base_note="base $(printf '%s\n' "${base_s[@]}" | median | awk '{ printf "%.3f s", $1 / 1e9 }')"
  awk -v n="$name" -v p="${peer:0:24}" -v g="$goal" -v g1="$one_goal" -v mg="$memory_goal" \
    -v o="$(printf '%s\n' "${ours_s[@]}" | median)" -v q="$(printf '%s\n' "${peer_s[@]}" | median)" \
    -v o1="$(printf '%s\n' "${ours1_s[@]}" | median)" -v q1="$(printf '%s\n' "${peer1_s[@]}" | median)" \
    -v r="$(printf '%s\n' "${all[@]}" | median)" -v r1="$(printf '%s\n' "${one[@]}" | median)" \
    -v k="$kb10" -v kl="$kb100" -v kp="$peer_kb" -v s="$size" -v sl="$large_size" -v b="$base_note" 'BEGIN {
    m = k * 1024 / s; ml = kl == "-" ? "-" : sprintf("%.2f", kl * 1024 / sl)
    notes = b
    if (g != "-" && r < g) notes = notes " SLOWER THAN GOAL"
    if (g1 != "-" && r1 < g1) notes = notes " ONE CORE SLOWER THAN GOAL"
    if (mg != "-" && m > mg) notes = notes " MEMORY OVER GOAL"
    printf "%-22s %-24s | %8.3f %8.3f %5.2fx %5s | %8.3f %8.3f %5.2fx %5s | %5.2f %5s %5.2f %4s |%s\n",
      n, p, o / 1e9, q / 1e9, r, g, o1 / 1e9, q1 / 1e9, r1, g1, m, ml, kp * 1024 / s, mg, notes
  }'
}

prose="$work/prose10.txt" large="$work/prose100.txt" lines="$work/lines.txt"
locale_note=C.UTF-8
{ [ -n "${LOCPATH:-}" ] || locale -a | grep -qiE '^en_US'; } && locale_note=en_US.UTF-8
echo "inputs: $(stat -c %s "$prose") and $(stat -c %s "$large") bytes of prose, $(stat -c %s "$lines") bytes in $(wc -l <"$lines") lines; $locale_note; median of $rounds interleaved rounds; one core is cpu $one_core; load $(cut -d' ' -f1-3 /proc/loadavg)"
compare uppercase uppercase "$prose" "$large" "perl -CSD -pe '\$_=uc'" 3 1.5 2.5
compare lowercase lowercase "$prose" "$large" "perl -CSD -pe '\$_=lc'" 3 1.5 2.5
compare capitalize-words capitalize-words "$prose" "$large" \
  "python3 -c 'import sys; sys.stdout.write(sys.stdin.read().title())'" 2.5 - 2.5
compare title-case title-case "$prose" "$large" "$titlecase_peer" 8 4 2.5
compare smart-case smart-case "$prose" "$large" "$sentencecase_peer" 12 - 2.5
compare sort sort "$lines" "" "sort -f" 5 - 4
compare remove-duplicates remove-duplicates "$lines" "" "awk '!s[\$0]++'" 2 - 2
compare join "join --separator ','" "$lines" "" "paste -sd," 1.5 - 1.2
compare "matching \\d" "matching --pattern '\\d'" "$lines" "" "grep -P '\\d'" 1.5 1 -
compare number "number --style decimal-period" "$lines" "" nl 2 - 1.2
compare remove-empty remove-empty "$lines" "" "grep -v '^\$'" 2 - 1.2

# Start-up: a tiny input, against the smallest programs that do something like it.
startup() {
  local command=$1 times=()
  for _ in $(seq 50); do times+=("$(run_once "$command" "$work/tiny.txt" | cut -d' ' -f1)"); done
  printf '%s\n' "${times[@]}" | median
}
ours_start=$(startup "$filter uppercase") tr_start=$(startup "tr a-z A-Z") perl_start=$(startup "perl -e1")
awk -v o="$ours_start" -v t="$tr_start" -v p="$perl_start" 'BEGIN {
  printf "start-up (20 bytes)    uppercase %.2f ms, tr %.2f ms (%.2fx), perl -e1 %.2f ms (%.2fx); goal: within 1 ms of perl -e1%s\n",
    o / 1e6, t / 1e6, t / o, p / 1e6, p / o, (o - p > 1e6 ? " SLOWER THAN GOAL" : "")
}'

# The parts of a big text on four threads against one, on prose with code spans, paths and
# links (goal: 2.5 times faster).
for kind in uppercase title-case smart-case; do
  four=() single=()
  for _ in $(seq "$rounds"); do
    four+=("$(run_once "taskset -c $(taskset -pc $$ | sed 's/.*: //') $filter $kind" "$large" | cut -d' ' -f1)")
    single+=("$(run_once "$(pinned "$filter $kind")" "$large" | cut -d' ' -f1)")
  done
  awk -v n="$kind" -v f="$(printf '%s\n' "${four[@]}" | median)" -v s="$(printf '%s\n' "${single[@]}" | median)" 'BEGIN {
    printf "threads, 100 MB %-12s all cores %.3f s, one core %.3f s: %.2fx (goal 2.5x)%s\n", n, f / 1e9, s / 1e9,
      s / f, (s / f < 2.5 ? " BELOW GOAL" : "")
  }'
done

# Remove-duplicates should grow linearly with the text: time per byte at 100 MB (and 1 GB).
python3 "$here/mixed_corpus.py" lines 8000000 "$work/lines100.txt"
sizes=("$work/lines.txt" "$work/lines100.txt")
if [ "${BENCH_GIGABYTE:-0}" = 1 ]; then
  python3 "$here/mixed_corpus.py" lines 80000000 "$work/lines1000.txt"
  sizes+=("$work/lines1000.txt")
fi
for input in "${sizes[@]}"; do
  read -r ns kb <<<"$(run_once "$filter remove-duplicates" "$input")"
  read -r pns pkb <<<"$(run_once "awk '!s[\$0]++'" "$input")"
  awk -v s="$(stat -c %s "$input")" -v n="$ns" -v k="$kb" -v p="$pns" -v pk="$pkb" 'BEGIN {
    printf "remove-duplicates %5.0f MB: %.3f s (%.2f ns a byte, memory %.2fx), awk %.3f s (memory %.2fx): %.2fx\n",
      s / 1e6, n / 1e9, n / s, k * 1024 / s, p / 1e9, pk * 1024 / s, p / n
  }'
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
