#!/usr/bin/env bash
# Sets up what is missing, builds the benchmarks with optimisation and runs them.
# Arguments go to Google Benchmark, e.g. --benchmark_filter=Matrix4.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build/bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVANTIX_TESTS=OFF -DQUORVANTIX_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target quorvantix_bench
cd "$build" && exec ./bench/quorvantix_bench "$@"
