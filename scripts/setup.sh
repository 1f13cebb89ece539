#!/usr/bin/env bash
# Installs the Debian packages that Quorvantix needs: with the argument "play" only what building
# and running the game needs, with "package" that and what making its Debian package needs, without
# an argument also what the tests and the benchmarks need.
# Does nothing when all of them are present; runs apt-get update only when something is missing.
set -euo pipefail

play_packages=(
  g++ cmake pkg-config make
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libassimp-dev libtinyxml-dev zlib1g-dev libminizip-dev
  libogg-dev libvorbis-dev libstb-dev
  fonts-dejavu-core
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth zip unzip python3
  clang libclang-rt-14-dev clang-format
  desktop-file-utils appstream lintian strace
)
package_packages=(
  dpkg-dev file
  desktop-file-utils appstream lintian
)

case "${1:-all}" in
  play) packages=("${play_packages[@]}") ;;
  package) packages=("${play_packages[@]}" "${package_packages[@]}") ;;
  all) packages=("${play_packages[@]}" "${test_packages[@]}" "${package_packages[@]}") ;;
  *)
    echo "usage: $0 [play|package]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "setup: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
