#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quorvantix needs.
# Does nothing when all of them are present; runs apt-get update only when something is missing.
set -euo pipefail

packages=(
  g++ cmake pkg-config make
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libassimp-dev libtinyxml-dev zlib1g-dev libminizip-dev
  libogg-dev libvorbis-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core unzip
  clang libclang-rt-14-dev
)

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
