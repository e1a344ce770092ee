#!/usr/bin/env bash
# Installs everything Quarzwerk needs to build, run and test on Debian 12 (or newer),
# and provides FLTK 1.4: the distribution's package where there is one, otherwise a
# static build from Debian's own fltk1.4 source package in .cache/ (git-ignored).
# A second run skips what is already there.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
cache="$top/.cache"
prefix="$cache/fltk-1.4"          # install prefix of the private FLTK build

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

packages=(
  cmake g++ make pkg-config dpkg-dev
  libgtest-dev libbenchmark-dev
  libx11-dev libxext-dev libxft-dev libxinerama-dev libxcursor-dev libxfixes-dev
  libxrender-dev libfontconfig-dev libpng-dev libjpeg-dev zlib1g-dev
  sdcc sdcc-ucsim
  xvfb xdotool x11-utils x11-apps
)

missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

apt_install() {
  [ $# -gt 0 ] || return 0
  echo "setup: installing $*"
  if ! $SUDO apt-get install -y --no-install-recommends "$@" </dev/null; then
    $SUDO apt-get update </dev/null
    $SUDO apt-get install -y --no-install-recommends "$@" </dev/null
  fi
}

mapfile -t need < <(missing_packages "${packages[@]}")
apt_install "${need[@]}"

# --- FLTK 1.4 -----------------------------------------------------------------------
if dpkg-query -W -f='${Status}' libfltk1.4-dev 2>/dev/null | grep -q 'install ok installed'; then
  echo "setup: FLTK 1.4 from the distribution"
  exit 0
fi
if apt-cache show libfltk1.4-dev >/dev/null 2>&1 && \
   apt-cache policy libfltk1.4-dev | grep -q 'Candidate: [0-9]'; then
  apt_install libfltk1.4-dev
  exit 0
fi
if [ -f "$prefix/.complete" ]; then
  echo "setup: FLTK 1.4 already built in $prefix"
  exit 0
fi

# Fetch Debian's fltk1.4 source package through a private apt configuration: its own
# source list, list state and cache under .cache/apt, so the system's lists stay as they are.
apt_dir="$cache/apt"
src_dir="$cache/fltk-src"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial"
fetched=""
for suite in trixie unstable; do
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $suite main" \
    > "$apt_dir/sources.list"
  apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
            -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir"
            -o "Dir::Cache::archives=$apt_dir/archives" -o "APT::Sandbox::User=root")
  rm -rf "$apt_dir/lists"/* "$src_dir"
  mkdir -p "$apt_dir/lists/partial" "$src_dir"
  if ! apt-get "${apt_opts[@]}" update </dev/null; then continue; fi
  if (cd "$src_dir" && apt-get "${apt_opts[@]}" source fltk1.4 </dev/null); then
    fetched="$suite"; break
  fi
  echo "setup: fltk1.4 not obtainable from $suite"
done
[ -n "$fetched" ] || { echo "setup: could not fetch the fltk1.4 source package" >&2; exit 1; }
fltk_src=$(find "$src_dir" -mindepth 1 -maxdepth 1 -type d -name 'fltk1.4-*' | head -n 1)
[ -n "$fltk_src" ] || { echo "setup: fltk1.4 source tree not found" >&2; exit 1; }
echo "setup: building FLTK from $fltk_src ($fetched)"

cmake -S "$fltk_src" -B "$cache/fltk-build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DFLTK_BUILD_SHARED_LIBS=OFF \
  -DFLTK_BACKEND_WAYLAND=OFF -DFLTK_BUILD_TEST=OFF -DFLTK_BUILD_EXAMPLES=OFF \
  -DFLTK_BUILD_GL=OFF -DFLTK_BUILD_FLUID=OFF -DFLTK_BUILD_FLTK_OPTIONS=OFF \
  -DFLTK_USE_PANGO=OFF -DFLTK_BUILD_HTML_DOCS=OFF -DFLTK_BUILD_PDF_DOCS=OFF \
  -DFLTK_USE_SYSTEM_LIBPNG=ON -DFLTK_USE_SYSTEM_LIBJPEG=ON -DFLTK_USE_SYSTEM_ZLIB=ON
cmake --build "$cache/fltk-build" -j "$(nproc)"
cmake --install "$cache/fltk-build"
touch "$prefix/.complete"
echo "setup: FLTK 1.4 installed in $prefix"
