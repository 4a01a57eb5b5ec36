#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Text recognition against the plain `tesseract` command, in one run: the order-free character
# error rate of both on screen-like pictures (a tuning set and a held-out set that share no
# text; screen_text.py says how they are made and scored), then both on a dense 2560 x 1440
# screen: its error rate and the median time of ROUNDS interleaved rounds, with the load.
# WORDLOOM_BUILD_DIR picks the build (default build/); JOBS pictures are read at once for the
# error rates (default 4), while the timed rounds run alone. SHOW_MISSES=1 lists the characters
# ours missed and added. `taskset -c 0,1 capture/bench/recognition.sh` measures a two-core
# machine: both readers inherit the pinning, and ours sizes its engines by the cores it may use.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${WORDLOOM_BUILD_DIR:-$root/build}"
ours="$build/cli/wordloom-text"
rounds=${ROUNDS:-5}
jobs=${JOBS:-4}
[ -x "$ours" ] || { echo "no $ours: build first" >&2; exit 1; }
command -v tesseract >/dev/null || { echo "no tesseract command: run scripts/setup.sh" >&2; exit 1; }
# Debian's Python, which has the picture library scripts/setup.sh installs.
python=/usr/bin/python3
maker="$root/capture/bench/screen_text.py"

# KEEP=DIR leaves the pictures and what each reader read in DIR.
if [ -n "${KEEP:-}" ]; then
  work=$KEEP
  rm -rf "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/pictures" "$work/ours" "$work/plain"
for set in tuning held-out fresh; do
  "$python" "$maker" pages "$work/pictures" "$set"
done
"$python" "$maker" dense "$work/pictures"

# One picture through both readers; ours is told the picture's pixels per point.
read_one() {
  local picture=$1 work=$2 ours=$3
  local name scale
  name=$(basename "$picture" .png)
  scale=1
  [ -f "${picture%.png}.about" ] && scale=$(sed -n 2p "${picture%.png}.about")
  "$ours" recognize --scale "$scale" "$picture" >"$work/ours/$name.txt" 2>"$work/ours/$name.err" || true
  tesseract "$picture" stdout >"$work/plain/$name.txt" 2>/dev/null || true
}
export -f read_one

echo "load before: $(uptime | sed 's/.*load average: //')"
ls "$work"/pictures/*.png | xargs -P "$jobs" -I{} bash -c 'read_one "$1" "$2" "$3"' _ {} "$work" "$ours"

# Order-free character error rate of one reader on one set: errors, characters, per cent.
rate() {
  local reader=$1 set=$2
  cat "$work"/pictures/"$set"*.txt >"$work/$set.reference"
  "$python" "$maker" score "$work/$set.reference" "$work/$reader"/"$set"*.txt
}

printf '%-10s %-9s %9s %9s %8s\n' set reader errors chars 'CER %'
for set in tuning held-out fresh dense; do
  for reader in ours plain; do
    rate "$reader" "$set" >"$work/$set.$reader.score"
    read -r errors chars percent <"$work/$set.$reader.score"
    name=$reader
    [ "$reader" = plain ] && name=tesseract
    printf '%-10s %-9s %9s %9s %8s\n' "$set" "$name" "$errors" "$chars" "$percent"
  done
done
if [ -n "${SHOW_MISSES:-}" ]; then
  for set in tuning held-out fresh dense; do
    echo "== $set, ours"; tail -n 2 "$work/$set.ours.score"
  done
fi

# Median wall-clock milliseconds of a list of numbers.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now() { date +%s%N; }
dense="$work/pictures/dense.png"
: >"$work/ours.ms"
: >"$work/plain.ms"
: >"$work/single.ms"
for _ in $(seq 1 "$rounds"); do
  start=$(now); "$ours" recognize "$dense" >/dev/null; end=$(now)
  echo $(( (end - start) / 1000000 )) >>"$work/ours.ms"
  start=$(now); tesseract "$dense" stdout >/dev/null 2>&1; end=$(now)
  echo $(( (end - start) / 1000000 )) >>"$work/plain.ms"
  start=$(now); OMP_THREAD_LIMIT=1 tesseract "$dense" stdout >/dev/null 2>&1; end=$(now)
  echo $(( (end - start) / 1000000 )) >>"$work/single.ms"
done
ours_ms=$(median <"$work/ours.ms")
plain_ms=$(median <"$work/plain.ms")
single_ms=$(median <"$work/single.ms")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "dense 2560x1440, median of $rounds rounds: ours $ours_ms ms, tesseract $plain_ms ms," \
  "$(ratio "$plain_ms" "$ours_ms")x (goal >= 3x, CER <= 0.3 %)"
# The plain command's OpenMP threads wait for each other by spinning: on cores shared with other
# work (a pinned run on a busy machine) that spinning, not the reading, sets its time. Read on one
# thread it shows what the reading itself costs.
echo "tesseract on one thread (OMP_THREAD_LIMIT=1) $single_ms ms: ours $(ratio "$single_ms" "$ours_ms")x"
echo "load after: $(uptime | sed 's/.*load average: //')"
