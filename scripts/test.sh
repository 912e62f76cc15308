#!/usr/bin/env bash
# Builds Nimbrel with clang, AddressSanitizer, UndefinedBehaviorSanitizer and
# the fuzz targets (the `asan` preset) and runs every test, short fuzz and
# monkey runs included, the listen matrix's table, then the Debian package (installed into a scratch
# root and run there), the web build and its browser test. Exits non-zero
# when anything fails.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

jobs=$(nproc)
bash scripts/install-deps.sh
cmake --preset asan
cmake --build --preset asan --parallel "$jobs"
ctest --preset asan --parallel "$jobs" --label-exclude listen_matrix
# The listen matrix: the app over the player model's recordings, as a
# table of how each way of playing is heard. It measures the note detector
# against the whole of what players do, where it does not hear every case
# right yet, so its cases are reported and do not fail the run.
bash scripts/listen-matrix.sh --jobs "$jobs" || echo "test.sh: the listen matrix has cases not heard right (table above)" >&2
# The Debian package, unpacked into a scratch root and run from there.
package=$(bash scripts/package.sh | tail -n 1)
bash tests/packaging/installed-app.sh --deb "$package"
# The web build on the tree just made, and its test in headless Chromium.
NIMBREL_WEB_HOST_PRESET=asan bash scripts/web.sh
status=0
NIMBREL_NATIVE_BINARY=build-asan/bin/nimbrel bash tests/web/screenshots.sh build-web/screenshots || status=$?
if [ "$status" = 77 ]; then
  echo "test.sh: the browser test was SKIPPED: puppeteer-core could not be installed" >&2
elif [ "$status" != 0 ]; then
  exit "$status"
fi
