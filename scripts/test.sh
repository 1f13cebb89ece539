#!/usr/bin/env bash
# Sets up what is missing, builds every target under AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test (no display or sound card needed: SDL's offscreen video and dummy audio drivers).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)

build="$root/build/test"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQUORVANTIX_SANITIZE=address >/dev/null
cmake --build "$build" -j"$jobs"
# The layers of the tree: an upward include, SDL or GL in the game must not compile, and no
# library may need one above it.
"$root/scripts/check-layers.sh" "$build"
ctest --test-dir "$build" -j"$jobs" --output-on-failure --no-tests=error

# The audio tests once more under ThreadSanitizer: the mixer and player threads against the main task.
tsan="$root/build/tsan"
cmake -S "$root" -B "$tsan" -DCMAKE_BUILD_TYPE=Debug -DQUORVANTIX_SANITIZE=thread >/dev/null
cmake --build "$tsan" -j"$jobs" --target quorvantix_audio_tests
ctest --test-dir "$tsan" -j"$jobs" -L audio --output-on-failure --no-tests=error

# Every reader of outside data fuzzed for a short while, and the inputs of past findings replayed.
"$root/scripts/fuzz.sh" --seconds 20
