#!/usr/bin/env bash
# Builds the Debian package quarzwerk_<version>_<arch>.deb: installs what is needed, makes a
# Release build of the program with Debian's hardening flags in build/package and packs it
# with CPack (dependencies from dpkg-shlibdeps). Prints the package's path last.
# QW_PACKAGE_BUILD names another build folder; QW_NO_SETUP=1 skips the set-up.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ "${QW_NO_SETUP:-}" = 1 ] || "$top/scripts/setup.sh" >&2

build="${QW_PACKAGE_BUILD:-$top/build/package}"
# Compiler and linker flags as Debian builds its packages, with every hardening feature.
# CMake reads CXXFLAGS and LDFLAGS when it first configures a folder; CPPFLAGS it ignores.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CXXFLAGS="$CPPFLAGS $CXXFLAGS"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQW_TESTS=OFF -DQW_BENCH=OFF \
  -DQW_SANITIZE=OFF >&2
cmake --build "$build" -j "$(nproc)" --target quarzwerk >&2
(cd "$build" && cpack -G DEB >&2)

version=$(sed -n 's/^#define QW_VERSION "\(.*\)"$/\1/p' "$build/generated/app/version.h")
deb="$build/quarzwerk_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "package: $deb was not made" >&2; exit 1; }
echo "$deb"
