#!/usr/bin/env bash
# Builds the Debian package of Quorvantix: a release build for the prefix /usr in build/package/,
# then `cpack -G DEB` there, which writes build/package/quorvantix_<version>_<arch>.deb. The
# package's desktop entry and metadata are validated and lintian looks at the package; an error
# of either fails the script (lintian's warnings are shown and let pass).
# QUORVANTIX_JOBS sets the number of build jobs (default: the number of processors).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${QUORVANTIX_JOBS:-$(nproc)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "package: QUORVANTIX_JOBS must be a positive number, not '$jobs'" >&2
  exit 2
fi
"$root/scripts/setup.sh" package
cd "$root"
build="$root/build/package"
# Debian's compiler and linker flags, with every hardening feature (as a package built by
# dpkg-buildpackage would have them).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVANTIX_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j"$jobs"
rm -f "$build"/quorvantix_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/quorvantix_*.deb)

# What the package installs, looked at where the desktop finds it.
contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"
desktop-file-validate "$contents"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$contents"/usr/share/metainfo/*.metainfo.xml
lintian --fail-on error "$deb"
echo "package: $deb"
