#!/usr/bin/env bash
# Checks a prefix made by web-deps.sh the way the web build uses it: a small
# CMake project (web-deps-check/) finds every library with find_package under
# emcmake, links them into one program and runs it under node.
# Usage: web-deps-check.sh PREFIX [BUILD-DIR]; prints the program's lines and
# exits non-zero when anything fails.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=${1:?usage: web-deps-check.sh PREFIX [BUILD-DIR]}
if [ -n "${2:-}" ]; then
  build=$2
else
  build=$(mktemp -d)
  trap 'rm -rf "$build"' EXIT
fi

export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:$prefix/share/pkgconfig
unset PKG_CONFIG_PATH

emcmake cmake -S "$here/web-deps-check" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
cmake --build "$build"
node "$build/web-deps-check.js"
