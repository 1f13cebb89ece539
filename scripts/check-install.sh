#!/usr/bin/env bash
# Installs a build as a player's system would have it and starts the installed game:
#
#   scripts/check-install.sh BUILD_FOLDER DESKTOP_ID
#
# The build is installed (`cmake --install`) into a fresh prefix outside the source and build
# folders, and the installed tree is moved as a whole before it runs, so that it can only find its
# data through its own layout. Then every file the desktop looks for must be in its place, the
# desktop entry and the AppStream metadata must pass their validators (where they are installed),
# and the program, started by name from an unrelated folder with a clean environment under SDL's
# offscreen driver, must reach its first menu frame and end with code 0 and no sanitizer report
# when it is asked to quit. A second start under strace proves that nothing it touches on the way
# lies in the source or the build folder.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_FOLDER DESKTOP_ID" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd -P)
build=$(cd "$1" && pwd -P)
id=$2
menuWait=240  # seconds: a start that never reaches the menu has failed

fail() {
  echo "check-install: $*" >&2
  exit 1
}

inside() {  # inside PATH FOLDER: PATH lies in FOLDER
  case "$1/" in "$2"/*) return 0 ;; *) return 1 ;; esac
}

base=$(cd "${TMPDIR:-/tmp}" && pwd -P)
if inside "$base" "$root" || inside "$base" "$build"; then
  base=/tmp
fi
work=$(mktemp -d "$base/quorvantix-install.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill -KILL "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# --- the installed tree ---------------------------------------------------------------------
cmake --install "$build" --prefix "$work/installed" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }
mv "$work/installed" "$work/prefix"
prefix=$work/prefix
data=share/games/quorvantix
for file in games/quorvantix $data/data.bin $data/data.bin.cnt $data/fonts $data/gfx $data/level $data/objects \
  $data/snd $data/textures $data/music.ogg $data/menu.ogg share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml share/man/man6/quorvantix.6.gz share/icons/hicolor/scalable/apps/$id.svg \
  share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/$id.png; do
  [ -e "$prefix/$file" ] || fail "the installed tree has no $file"
done
[ -x "$prefix/games/quorvantix" ] || fail "the installed program is not executable"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate refused the desktop entry"
else
  echo "check-install: desktop-file-validate is not installed; the desktop entry is not validated"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli refused the metadata"; }
else
  echo "check-install: appstreamcli is not installed; the metadata is not validated"
fi
if command -v man >/dev/null; then
  MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/quorvantix.6.gz" >/dev/null 2>"$work/man.log" || true
  [ ! -s "$work/man.log" ] || { cat "$work/man.log" >&2; fail "the manual page has mistakes"; }
fi

# --- the installed program --------------------------------------------------------------------
# start NAME [WRAPPER...]: the program by name through PATH, as the desktop entry starts it, from
# a folder of its own with a clean environment; waits for its first menu frame, then asks it to
# quit (SIGTERM, as closing the window does) and leaves its exit code in $code.
start() {
  local name=$1 folder=$work/$1
  shift
  mkdir -p "$folder/home" "$folder/tmp" "$folder/cwd"
  (cd "$folder/cwd" && exec env -i PATH="$prefix/games:/usr/bin:/bin" HOME="$folder/home" TMPDIR="$folder/tmp" \
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy QUORVANTIX_REQUESTER=auto ${runOptions:-} "$@" quorvantix) \
    >"$folder/stdout" 2>"$folder/stderr" &
  local pid=$!
  pids+=("$pid")
  local log=$folder/tmp/Morlune.log waited=0
  until grep -qs "the menu is up" "$log"; do
    kill -0 "$pid" 2>/dev/null || { cat "$folder/stderr" "$log" >&2 || true; fail "$name: the program ended before its menu"; }
    [ $waited -lt $((menuWait * 10)) ] || fail "$name: no menu after $menuWait seconds"
    sleep 0.1
    waited=$((waited + 1))
  done
  # Under a wrapper the program is the wrapper's child.
  local program=$pid
  if [ $# -gt 0 ]; then
    program=$(ps -o pid= --ppid "$pid" | tr -d ' ' | head -n 1)
  fi
  kill -TERM "$program"
  code=0
  wait "$pid" || code=$?
  if grep -Eq "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: " "$folder/stderr" "$log"; then
    grep -E -A10 "ERROR: |runtime error:" "$folder/stderr" "$log" | head -n 60 >&2
    fail "$name: the sanitizers reported a fault"
  fi
}

version=$(cd "$work" && env -i PATH="$prefix/games:/usr/bin:/bin" quorvantix --version)
case "$version" in "quorvantix "[0-9]*) ;; *) fail "--version of the installed program gave '$version'" ;; esac

start plain
[ "$code" -eq 0 ] || { cat "$work/plain/stderr" >&2; fail "plain: exit code $code after the quit"; }

if command -v strace >/dev/null; then
  # LeakSanitizer does not run under a tracer; the run above did its check.
  runOptions="ASAN_OPTIONS=detect_leaks=0" start traced strace -f -qq --seccomp-bpf -e trace=%file -o "$work/traced.trace"
  [ "$code" -eq 0 ] || fail "traced: exit code $code after the quit"
  # Every path in the trace, relative ones being inside the data folder, which is the current one.
  grep -o '"/[^"]*"' "$work/traced.trace" | tr -d '"' | sort -u >"$work/touched"
  [ -s "$work/touched" ] || fail "the trace holds no file names"
  while read -r path; do
    if inside "$path" "$root" || inside "$path" "$build"; then
      echo "$path" >>"$work/outside"
    fi
  done <"$work/touched"
  if [ -s "$work/outside" ]; then
    head -n 20 "$work/outside" >&2
    fail "the installed program touched files of the source or build folder"
  fi
  grep -q "\"$prefix/$data/data.bin\"\|\"data.bin\"" "$work/traced.trace" || fail "the trace shows no read of data.bin"
else
  fail "strace is not installed (scripts/setup.sh installs it): cannot show where the program reads from"
fi
echo "check-install: the installed tree is complete, validated, and plays from its own data"
