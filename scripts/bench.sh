#!/usr/bin/env bash
# Sets up what is missing, builds the benchmarks with optimisation and runs them.
#   scripts/bench.sh [--benchmark_filter=REGEX]   the micro benchmarks (Google Benchmark), then the
#                                                 frame benchmark of the game with its defaults
#   scripts/bench.sh micro [ARGUMENTS]            the micro benchmarks only
#   scripts/bench.sh frame [ARGUMENTS]            the frame benchmark only, e.g. --configs=default,lowest
#                                                 --sizes=1280x720 --repeat=3 --display=both
#                                                 (--help lists them)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build/bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVANTIX_TESTS=OFF -DQUORVANTIX_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target quorvantix_bench quorvantix_frame_bench
cd "$build"
case "${1:-}" in
  micro) shift; exec ./bench/quorvantix_bench "$@" ;;
  frame) shift; exec ./bench/quorvantix_frame_bench "$@" ;;
  *) ./bench/quorvantix_bench "$@"; exec ./bench/quorvantix_frame_bench ;;
esac
