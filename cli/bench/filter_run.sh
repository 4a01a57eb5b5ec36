#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What one call of wordloom-text costs as a desktop shortcut or editor filter pays it: process
# start, reading the defaults file and one transform of a sentence, against cat and tr.
set -euo pipefail
build=${WORDLOOM_BUILD_DIR:?set WORDLOOM_BUILD_DIR to an optimised build}
filter="$build/cli/wordloom-text"
runs=${RUNS:-300}
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME="$config"

# A defaults file as a user has it, with a long protected-terms list.
mkdir -p "$config/wordloom"
{
  printf '{"smartCase.preserveURLs": true, "protectedTerms": ['
  for i in $(seq 1 499); do printf '"Term %d", ' "$i"; done
  printf '"Wordloom"]}'
} > "$config/wordloom/defaults.json"

sentence='the quick brown fox visits https://example.org/Path with the iphone and wordloom'
per_run() {
  local start end
  start=$(date +%s%N)
  for _ in $(seq "$runs"); do printf '%s' "$sentence" | "$@" > /dev/null; done
  end=$(date +%s%N)
  echo $(( (end - start) / runs / 1000 ))
}
printf '%-34s %8s\n' "command ($runs runs)" "µs/run"
printf '%-34s %8s\n' "cat" "$(per_run cat)"
printf '%-34s %8s\n' "tr a-z A-Z" "$(per_run tr a-z A-Z)"
printf '%-34s %8s\n' "wordloom-text uppercase" "$(per_run "$filter" uppercase)"
printf '%-34s %8s\n' "wordloom-text title-case" "$(per_run "$filter" title-case)"
printf '%-34s %8s\n' "wordloom-text smart-case" "$(per_run "$filter" smart-case)"
