#!/usr/bin/env bash
# Builds the Debian package of Nimbrel (the `package` preset: Release, the
# app and its resource tree, no tests) with CPack, and prints its path.
# Its dependencies are computed: dpkg-shlibdeps reads what the binary links,
# and the build names the packages of the libraries it opens itself.
#   scripts/package.sh        then: sudo apt install ./build-package/nimbrel_*.deb
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
if [ ! -f build-package/build.ninja ]; then
  cmake --preset package
fi
cmake --build --preset package --parallel "$(nproc)"
rm -f build-package/nimbrel_*.deb
cpack --preset package > build-package/cpack.log 2>&1 || { cat build-package/cpack.log >&2; exit 1; }
shopt -s nullglob
packages=(build-package/nimbrel_*.deb)
if [ "${#packages[@]}" != 1 ]; then
  echo "package.sh: CPack made ${#packages[@]} packages; see build-package/cpack.log" >&2
  exit 1
fi
realpath "${packages[0]}"
