#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang into build/fuzz/, runs each on its corpus for a
# while and replays every input kept under fuzz/regressions/ (each must run clean).
#
#   scripts/fuzz.sh [--seconds N] [--parallel N] [--replay-only] [TARGET ...]
#
# Every target by default, 20 seconds each, 4 at a time. A target's corpus grows from run to run
# in build/fuzz/corpus/TARGET/ (its seeds, made from the project's files, stay in
# build/fuzz/fuzz/seeds/TARGET/); a finding is kept as build/fuzz/findings/TARGET-crash-... (or
# -leak-, -timeout-, -oom-) and fails the run, and the target's output is in build/fuzz/logs/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=20
parallel=4
replay_only=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --parallel) parallel=$2; shift 2 ;;
    --replay-only) replay_only=1; shift ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

"$root/scripts/setup.sh"
build="$root/build/fuzz"
# Quick to build and to run, with the assertions on and line numbers in the reports.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Fuzz -DCMAKE_C_FLAGS_FUZZ="-O1 -gline-tables-only" \
  -DCMAKE_CXX_FLAGS_FUZZ="-O1 -gline-tables-only" -DQUORVANTIX_FUZZ=ON -DQUORVANTIX_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

bin="$build/fuzz/bin"
if [ ${#targets[@]} -eq 0 ]; then
  for program in "$bin"/quorvantix_fuzz_*; do
    targets+=("${program##*/quorvantix_fuzz_}")
  done
fi
mkdir -p "$build/findings" "$build/logs"

# A hang is an input that runs longer than this (the first input of the records loads the whole
# game); a reader must not allocate beyond the limit.
common=(-timeout=60 -rss_limit_mb=2048)

run_target() {
  local name=$1 program="$bin/quorvantix_fuzz_$1" options=()
  local dictionary="$root/fuzz/dictionaries/$name.dict"
  [ -f "$dictionary" ] && options+=("-dict=$dictionary")
  mkdir -p "$build/corpus/$name"
  if "$program" "${common[@]}" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 -close_fd_mask=2 \
      -artifact_prefix="$build/findings/$name-" "$build/corpus/$name" "$build/fuzz/seeds/$name" \
      >"$build/logs/$name.log" 2>&1; then
    echo "fuzz $name: $(grep -E '^stat::number_of_executed_units' "$build/logs/$name.log" | awk '{print $2}') runs" \
      "in ${seconds} s, corpus $(ls "$build/corpus/$name" | wc -l) inputs"
  else
    echo "fuzz $name: FINDING (log: $build/logs/$name.log)" >&2
    grep -aE 'fuzz finding|ERROR: |SUMMARY|Test unit written' "$build/logs/$name.log" | head -20 >&2
    return 1
  fi
}

failed=0
if [ $replay_only -eq 0 ]; then
  running=0
  for name in "${targets[@]}"; do
    run_target "$name" &
    running=$((running + 1))
    if [ $running -ge "$parallel" ]; then
      wait -n || failed=1
      running=$((running - 1))
    fi
  done
  while [ $running -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
  done
fi

# The inputs of past findings: each target reads each of its inputs once.
for name in "${targets[@]}"; do
  inputs=("$root/fuzz/regressions/$name"/*)
  [ -e "${inputs[0]}" ] || continue
  if "$bin/quorvantix_fuzz_$name" "${common[@]}" "${inputs[@]}" >"$build/logs/$name-regressions.log" 2>&1; then
    echo "fuzz $name: ${#inputs[@]} regression inputs replayed"
  else
    echo "fuzz $name: a regression input fails again (log: $build/logs/$name-regressions.log)" >&2
    grep -aE 'Running:|fuzz finding|ERROR: |SUMMARY' "$build/logs/$name-regressions.log" | tail -20 >&2
    failed=1
  fi
done
exit $failed
