#!/usr/bin/env bash
# Installs everything Quarzwerk needs to build, run, test and package on Debian 12 (or
# newer), and provides FLTK 1.4 from the version the build requires on (QW_FLTK_VERSION in
# CMakeLists.txt): the distribution's fltk1.4 package where it has that version or a later
# one, otherwise a static build from Debian's own fltk1.4 source package of exactly that
# version in .cache/ (git-ignored;
# QW_CACHE names another folder). The source comes from the Debian archive that the
# machine's apt configuration names. A second run skips what is already there; a cache
# built from another FLTK version is rebuilt.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
cache="${QW_CACHE:-$top/.cache}"
prefix="$cache/fltk-1.4"          # install prefix of the private FLTK build
version_file="$prefix/.version"   # Debian version of the fltk1.4 source built there

fltk_version=$(sed -n 's/^set(QW_FLTK_VERSION \([0-9.]*\))$/\1/p' "$top/CMakeLists.txt")
[ -n "$fltk_version" ] || { echo "setup: no QW_FLTK_VERSION in CMakeLists.txt" >&2; exit 1; }

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

packages=(
  cmake g++ make pkg-config dpkg-dev lintian
  libgtest-dev libbenchmark-dev
  libx11-dev libxext-dev libxft-dev libxinerama-dev libxcursor-dev libxfixes-dev
  libxrender-dev libfontconfig-dev libpng-dev libjpeg-dev zlib1g-dev
  sdcc sdcc-ucsim sdcc-doc
  xvfb xdotool x11-utils x11-apps libxtst-dev libxdamage-dev
  acl attr
  fonts-dejavu-core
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

# The upstream part of a Debian version: without epoch and Debian revision.
upstream_of() {
  local v=${1#*:}
  echo "${v%-*}"
}

# The FLTK version in an installed FL/Enumerations.H, as major.minor.patch.
header_version() {
  awk '$1 == "#define" && $2 == "FL_MAJOR_VERSION" { ma = $3 }
       $1 == "#define" && $2 == "FL_MINOR_VERSION" { mi = $3 }
       $1 == "#define" && $2 == "FL_PATCH_VERSION" { pa = $3 }
       END { if (ma != "") print ma "." mi "." pa }' "$1" 2>/dev/null
}

# Whether a Debian version of the fltk1.4 packages is the wanted one or a later one.
usable_fltk() {
  dpkg --compare-versions "$(upstream_of "$1")" ge "$fltk_version"
}

mapfile -t need < <(missing_packages "${packages[@]}")
apt_install "${need[@]}"

# --- FLTK from the distribution ------------------------------------------------------
dist=$(dpkg-query -W -f='${Status} ${Version}' libfltk1.4-dev 2>/dev/null || true)
if [[ "$dist" == "install ok installed "* ]] && usable_fltk "${dist##* }"; then
  echo "setup: FLTK $(upstream_of "${dist##* }") from the distribution"
  exit 0
fi
candidate=$(apt-cache policy libfltk1.4-dev 2>/dev/null | sed -n 's/^ *Candidate: //p')
if [ -n "$candidate" ] && [ "$candidate" != "(none)" ] && usable_fltk "$candidate"; then
  apt_install "libfltk1.4-dev=$candidate"
  exit 0
fi

# --- The private build ---------------------------------------------------------------
if [ -f "$prefix/.complete" ] && [ ! -f "$version_file" ]; then
  # A build made before versions were recorded: its source package tells the version.
  dsc=$(find "$cache/fltk-src" -maxdepth 1 -name 'fltk1.4_*.dsc' 2>/dev/null | head -n 1)
  built=""
  if [ -n "$dsc" ]; then built=$(sed -n 's/^Version: //p' "$dsc" | head -n 1); fi
  if [ -n "$built" ] && \
     [ "$(upstream_of "$built")" = "$(header_version "$prefix/include/FL/Enumerations.H")" ]; then
    echo "$built" > "$version_file"
  fi
fi
if [ -f "$prefix/.complete" ] && [ -f "$version_file" ] && \
   [ "$(upstream_of "$(cat "$version_file")")" = "$fltk_version" ]; then
  echo "setup: FLTK $(cat "$version_file") already built in $prefix"
  exit 0
fi
if [ -e "$prefix" ]; then
  echo "setup: $prefix holds FLTK $(cat "$version_file" 2>/dev/null || echo '(unknown)'), wanted $fltk_version: rebuilding"
fi

# The Debian archive of the machine's apt configuration: the first deb entry whose
# release is Debian's main archive (not its security or backports archive). Prints the
# entry's base URI and its place in the source lists ("file:entry").
debian_archive() {
  apt-get indextargets --format '$(TARGET_OF)|$(ORIGIN)|$(LABEL)|$(REPO_URI)|$(SOURCESENTRY)' \
    2>/dev/null | awk -F'|' '$1 == "deb" && $2 == "Debian" && $3 == "Debian" { print $4 "|" $5; exit }'
}

# The Signed-By field of a source list entry ("file:n": the n-th stanza of a deb822
# .sources file, or line n of a one-line .list file), as deb822 lines; nothing when the
# entry has none and apt's trusted keys apply.
signed_by_field() {
  local file=${1%:*} n=${1##*:}
  case "$file" in
    *.sources)
      awk -v n="$n" '
        /^[ \t]*$/ { inside = 0; grab = 0; next }
        /^#/ { next }
        !inside { stanza++; inside = 1 }
        stanza != n { next }
        grab && /^[ \t]/ { print; next }
        { grab = 0 }
        tolower($0) ~ /^signed-by:/ { print; grab = 1 }' "$file"
      ;;
    *)
      sed -n "${n}p" "$file" | sed -n 's/^[^[]*\[\([^]]*\)\].*/\1/p' | tr ' \t' '\n\n' |
        sed -n 's/^signed-by=\(.*\)/Signed-By: \1/p'
      ;;
  esac
}

archive=$(debian_archive)
if [ -z "$archive" ]; then
  # The machine's lists may never have been fetched; the release files name the archive.
  $SUDO apt-get update </dev/null
  archive=$(debian_archive)
fi
[ -n "$archive" ] || { echo "setup: apt's configuration names no Debian archive" >&2; exit 1; }
archive_uri=${archive%%|*}
archive_entry=${archive#*|}

# Fetch the fltk1.4 source package through a private apt configuration: its own source
# list, list state and cache under .cache/apt, so the system's lists stay as they are. The
# package lives in Debian's newer suites of the same archive, with the same key.
apt_dir="$cache/apt"
src_dir="$cache/fltk-src"
rm -f "$prefix/.complete" "$version_file"
rm -rf "$prefix" "$cache/fltk-build" "$src_dir" "$apt_dir"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d" "$src_dir"
{
  echo "Types: deb-src"
  echo "URIs: $archive_uri"
  echo "Suites: testing unstable"
  echo "Components: main"
  signed_by_field "$archive_entry"
} > "$apt_dir/sources.list.d/fltk.sources"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
          -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir"
          -o "Dir::Cache::archives=$apt_dir/archives" -o "APT::Sandbox::User=root")
echo "setup: looking for fltk1.4 $fltk_version in $archive_uri (testing, unstable)"
apt-get "${apt_opts[@]}" update </dev/null

# The newest Debian revision of the wanted upstream version.
want=""
while read -r v; do
  [ "$(upstream_of "$v")" = "$fltk_version" ] || continue
  if [ -z "$want" ] || dpkg --compare-versions "$v" gt "$want"; then want="$v"; fi
done < <(apt-cache "${apt_opts[@]}" showsrc fltk1.4 2>/dev/null | sed -n 's/^Version: //p')
[ -n "$want" ] || { echo "setup: the archive offers no fltk1.4 $fltk_version" >&2; exit 1; }

(cd "$src_dir" && apt-get "${apt_opts[@]}" source "fltk1.4=$want" </dev/null)
dsc="$src_dir/fltk1.4_${want#*:}.dsc"
fltk_src="$src_dir/fltk1.4-$fltk_version"
if [ "$(sed -n 's/^Version: //p' "$dsc" 2>/dev/null | head -n 1)" != "$want" ] || [ ! -d "$fltk_src" ]; then
  echo "setup: fetched source is not fltk1.4 $want" >&2
  exit 1
fi
echo "setup: building FLTK from $fltk_src ($want)"

cmake -S "$fltk_src" -B "$cache/fltk-build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DFLTK_BUILD_SHARED_LIBS=OFF \
  -DFLTK_BACKEND_WAYLAND=OFF -DFLTK_BUILD_TEST=OFF -DFLTK_BUILD_EXAMPLES=OFF \
  -DFLTK_BUILD_GL=OFF -DFLTK_BUILD_FLUID=OFF -DFLTK_BUILD_FLTK_OPTIONS=OFF \
  -DFLTK_USE_PANGO=OFF -DFLTK_BUILD_HTML_DOCS=OFF -DFLTK_BUILD_PDF_DOCS=OFF \
  -DFLTK_USE_SYSTEM_LIBPNG=ON -DFLTK_USE_SYSTEM_LIBJPEG=ON -DFLTK_USE_SYSTEM_ZLIB=ON
cmake --build "$cache/fltk-build" -j "$(nproc)"
cmake --install "$cache/fltk-build"
got=$(header_version "$prefix/include/FL/Enumerations.H")
if [ "$got" != "$fltk_version" ]; then
  echo "setup: the built FLTK says it is version '$got', not $fltk_version" >&2
  exit 1
fi
echo "$want" > "$version_file"
touch "$prefix/.complete"
echo "setup: FLTK $want installed in $prefix"
