#!/usr/bin/env bash
# Sets up what is missing, builds Quorvantix with its content, and starts it.
# Arguments are passed to the program as its tooltypes, e.g. screenSize=1920x1080 fullscreen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVANTIX_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
exec "$build/bin/quorvantix" "$@"
