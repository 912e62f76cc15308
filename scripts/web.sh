#!/usr/bin/env bash
# Builds Nimbrel for the browser and writes the site to build-web/site/
# (index.html, nimbrel.js, nimbrel.wasm, nimbrel.data with what the main menu
# needs, files/ with the rest of the resource tree, and from app/web the web
# app manifest, its icons and the service worker that keeps it offline).
#   scripts/web.sh              build
#   scripts/web.sh serve [PORT] serve the site on 127.0.0.1 (default 8080)
#
# It installs what is missing, has scripts/web-deps.sh build the libraries
# for WebAssembly (once; they are cached outside the tree), makes the host
# build's resource tree (the generators and the help media run on the host)
# and builds the app with emscripten at -O2 in build-web/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
site=build-web/site

if [ "${1:-}" = serve ]; then
  port=${2:-8080}
  [ -f "$site/index.html" ] || {
    echo "web.sh: no site in $site; run scripts/web.sh first" >&2
    exit 1
  }
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
fi
[ $# -eq 0 ] || {
  echo "usage: scripts/web.sh [serve [PORT]]" >&2
  exit 2
}

# Debian's emscripten needs these (acorn from Debian's node modules; node's
# own fetch breaks the emitted loader and configure checks).
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch

bash scripts/install-deps.sh
# web-deps.sh installs emscripten and chromium when missing; its last line
# is the prefix.
prefix=$(bash scripts/web-deps.sh | tail -n 1)
[ -f "$prefix/lib/libSDL2.a" ] && [ -f "$prefix/lib/libSoundTouch.a" ] && [ -f "$prefix/lib/libaubio.a" ] || {
  echo "web.sh: web-deps.sh gave no usable prefix ($prefix)" >&2
  exit 1
}

# The resource tree, help slides and training videos included, from the host
# build of NIMBREL_WEB_HOST_PRESET (default: `default`; the test command
# passes `asan`, whose tree it has just made).
host_preset=${NIMBREL_WEB_HOST_PRESET:-default}
case $host_preset in
  default) host_build=build ;;
  asan) host_build=build-asan ;;
  *)
    echo "web.sh: NIMBREL_WEB_HOST_PRESET is default or asan, not $host_preset" >&2
    exit 2
    ;;
esac
if [ ! -f "$host_build/build.ninja" ]; then
  cmake --preset "$host_preset"
fi
cmake --build --preset "$host_preset" --parallel "$(nproc)" --target nimbrel_assets nimbrel_help nimbrel_videos

# The prefix's pkg-config files only, never the host's.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:$prefix/share/pkgconfig
# Configured each time (a second or so): the prefix or the host tree may have moved.
# What a configure found in a prefix stays in the cache: a build configured
# with another prefix (build-web/prefix.txt names it) starts afresh.
if [ "$(cat build-web/prefix.txt 2>/dev/null)" != "$prefix" ]; then
  rm -f build-web/CMakeCache.txt
  mkdir -p build-web
  printf '%s\n' "$prefix" > build-web/prefix.txt
fi
emcmake cmake -S . -B build-web -G Ninja \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE='-O2 -DNDEBUG' \
  -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-O2 \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DNIMBREL_HOST_RESOURCE_DIR="$root/$host_build/resources" > /dev/null
cmake --build build-web --parallel "$(nproc)" --target nimbrel

rm -rf "$site"
mkdir -p "$site"
cp build-web/bin/nimbrel.html "$site/index.html"
cp build-web/bin/nimbrel.js build-web/bin/nimbrel.wasm build-web/bin/nimbrel.data "$site/"
# The resource files that follow the first frame.
cp -r build-web/bin/nimbrel-files/later "$site/files"
bash app/web/make-site.sh "$site" >&2
for f in index.html nimbrel.js nimbrel.wasm nimbrel.data service-worker.js; do
  printf '%-16s %8d bytes\n' "$f" "$(stat -c %s "$site/$f")"
done
printf '%-16s %8d bytes in %d files\n' files/ "$(du -sb "$site/files" | cut -f1)" "$(find "$site/files" -type f | wc -l)"
echo "$root/$site"
