#!/usr/bin/env bash
# Makes the help slides and training videos again, from the app as it is
# now: builds the `default` preset (or the build folder given) and runs the
# `nimbrel_media` target. An ordinary build makes them only when they are
# missing or older than the scripts in tools/help/.
#   scripts/media.sh            # build/ (the `default` preset)
#   scripts/media.sh build-asan # another configured build folder
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
build=${1:-build}
if [ "$build" = build ] && [ ! -f build/CMakeCache.txt ]; then
  cmake --preset default
fi
cmake --build "$build" --parallel "$(nproc)" --target nimbrel nimbrel_assets
cmake --build "$build" --target nimbrel_media
echo "media.sh: slides in $build/resources/help/, videos in $build/resources/videos/"
