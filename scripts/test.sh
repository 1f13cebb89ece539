#!/usr/bin/env bash
# Sets up what is missing, builds every target under AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test (no display or sound card needed: SDL's offscreen video and dummy audio drivers).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)
# The style of .clang-format, before anything is built.
"$root/scripts/check-format.sh"

build="$root/build/test"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQUORVANTIX_SANITIZE=address >/dev/null
cmake --build "$build" -j"$jobs"
# The layers of the tree: an upward include, SDL or GL in the game must not compile, and no
# library may need one above it.
"$root/scripts/check-layers.sh" "$build"
ctest --test-dir "$build" -j"$jobs" --output-on-failure --no-tests=error
# Each test binary once more as a whole, as CTest does not: a test must put back every global it
# changes, or a later one in the same process fails. The tests' log goes to a file.
for suite in unit gl audio; do
  log="$build/whole-$suite.log"
  if ! (cd "$build" && "$build/tests/quorvantix_${suite}_tests" --gtest_brief=1 >"$log" 2>&1); then
    grep -E -A20 'Failure|FAILED|ERROR: |runtime error' "$log" | head -n 200 || tail -n 100 "$log"
    echo "test: quorvantix_${suite}_tests failed when run whole; its whole output is $log" >&2
    exit 1
  fi
  grep -E '^\[  PASSED  \]' "$log" || true
done

# The audio tests once more under ThreadSanitizer: the mixer and player threads against the main task.
tsan="$root/build/tsan"
cmake -S "$root" -B "$tsan" -DCMAKE_BUILD_TYPE=Debug -DQUORVANTIX_SANITIZE=thread >/dev/null
cmake --build "$tsan" -j"$jobs" --target quorvantix_audio_tests
ctest --test-dir "$tsan" -j"$jobs" -L audio --output-on-failure --no-tests=error

# Every reader of outside data fuzzed for a short while, and the inputs of past findings replayed.
"$root/scripts/fuzz.sh" --seconds 20
