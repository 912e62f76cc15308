#!/usr/bin/env bash
# Installs the Debian packages that Nimbrel needs to build, test, generate its
# assets and be looked at under Xvfb. Only what is missing is installed: on a
# machine that has everything this costs one dpkg-query call.
#
#   install-deps.sh             the desktop build's packages
#   install-deps.sh --web       those and the web build's
#   install-deps.sh --web-only  the web build's alone (scripts/web-deps.sh)
#   add --list to print the list, one package a line, instead
#
# Works as root (CI) or, when not root, through sudo. Never prompts. The
# package lists are read again (apt-get update) only when apt does not know
# a package, or an install from the lists it has fails.
set -euo pipefail

# The one list of everything the project uses from Debian.
PACKAGES=(
  # build tools (clang and its runtimes are for the fuzz targets)
  cmake ninja-build g++ pkg-config git clang libclang-rt-14-dev
  # the format every source is checked against
  clang-format
  # libraries
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libpugixml-dev nlohmann-json3-dev libsqlite3-dev libmpv-dev libfontconfig-dev
  # the mixer decodes Ogg Vorbis (libvorbisfile); its tests encode fixtures
  libvorbis-dev libogg-dev
  # changing a stream's tempo without changing its pitch
  libsoundtouch-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # large opaque pictures are decoded a few rows at a time
  libpng-dev
  # asset pipeline: SVG rasteriser, MIDI renderer and soundfont, encoders, speech
  librsvg2-bin fluidsynth timgm6mb-soundfont vorbis-tools ffmpeg espeak-ng
  # the note samples: the sampled FluidR3 soundfont in its small mono
  # edition (19 MB) and the loudness measure they are levelled by
  fluidr3mono-gm-soundfont libebur128-dev
  # measuring pitch in the tests, and the note detector; sox puts noise and
  # a room's reverb on the detector's test recordings
  libaubio-dev sox
  # the note detector's spectra
  libfftw3-dev
  # listen mode's test recordings: positions played with the full FluidR3
  # soundfont, another than the note samples', by a Python tool
  fluid-soundfont-gm python3
  # the listen matrix's recordings: a second sampled soundfont (MuseScore
  # General, sf3), whose guitars and basses sound unlike FluidR3's
  musescore-general-soundfont-small
  # fonts shipped in the resource tree
  fonts-dejavu-core fonts-comfortaa
  # the sqlite3 command-line tool, which tests use to read the catalogue back
  sqlite3
  # looking at the app without a real display
  xvfb imagemagick xdotool x11-utils
  # the Debian package (CPack computes its dependencies with dpkg-shlibdeps,
  # which needs file) and the checks of its desktop entry and metainfo
  dpkg-dev file desktop-file-utils appstream
  # counting the syncs of a launch (scripts/syncs.sh); the tour's peak memory
  # (bench/tour-memory.sh)
  strace time
  # the idle benchmark: it reads the app's dumps and runs a second time on
  # Mesa's software OpenGL
  jq libgl1-mesa-dri
  # GPU renderers with no display (SDL's offscreen driver over Mesa's EGL),
  # which the render tests draw with
  libegl1 libegl-mesa0
)

# The web build: emscripten, a browser to run it in, and what building its
# libraries from Debian's source packages takes on the host (apt-get source,
# CMake, autotools, tclsh for SQLite's amalgamation); curl to see that the
# browser test's server is up (npm, for puppeteer-core, comes with node or
# is installed by the test when missing).
WEB_PACKAGES=(
  emscripten chromium
  dpkg-dev cmake ninja-build make gcc pkg-config autoconf automake libtool tcl8.6
  curl
)

list=0 desktop=1 web=0
for arg in "$@"; do
  case $arg in
    --list) list=1 ;;
    --web) web=1 ;;
    --web-only) web=1 desktop=0 ;;
    *)
      echo "usage: install-deps.sh [--web | --web-only] [--list]" >&2
      exit 2
      ;;
  esac
done
wanted=()
[ $desktop = 1 ] && wanted+=("${PACKAGES[@]}")
if [ $web = 1 ]; then
  for p in "${WEB_PACKAGES[@]}"; do
    [[ " ${wanted[*]} " = *" $p "* ]] || wanted+=("$p")
  done
fi
PACKAGES=("${wanted[@]}")

if [ $list = 1 ]; then
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi

# Which of them are installed? One dpkg-query for all of them; names that dpkg
# has never heard of print nothing (and an error we do not need).
declare -A installed=()
while read -r name status; do
  [ "$status" = installed ] && installed[${name%%:*}]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)

missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: missing packages (${missing[*]}) and not root, and no sudo to install them" >&2
  exit 1
fi

echo "install-deps: installing ${#missing[@]} missing packages: ${missing[*]}"
apt_env=(env DEBIAN_FRONTEND=noninteractive)
update() { "${as_root[@]}" "${apt_env[@]}" apt-get update -q < /dev/null; }
install() {
  "${as_root[@]}" "${apt_env[@]}" apt-get install -y -q --no-install-recommends \
    -o Dpkg::Use-Pty=0 "${missing[@]}" < /dev/null
}
updated=0
for p in "${missing[@]}"; do
  if ! apt-cache show --no-all-versions "$p" > /dev/null 2>&1; then
    update
    updated=1
    break
  fi
done
if ! install; then
  [ $updated = 0 ] || exit 1
  echo "install-deps: reading the package lists again and retrying"
  update
  install
fi
echo "install-deps: done"
