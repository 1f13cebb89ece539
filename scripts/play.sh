#!/usr/bin/env bash
# Sets up what playing needs, builds Quorvantix with its content, and starts it.
# Arguments are passed to the program as its tooltypes, e.g. screenSize=1920x1080 fullscreen.
# QUORVANTIX_JOBS sets the number of build jobs (default: the number of processors).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${QUORVANTIX_JOBS:-$(nproc)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "play: QUORVANTIX_JOBS must be a positive number, not '$jobs'" >&2
  exit 2
fi
"$root/scripts/setup.sh" play
build="$root/build/release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVANTIX_TESTS=OFF >/dev/null
cmake --build "$build" -j"$jobs"
exec "$build/bin/quorvantix" "$@"
