#!/usr/bin/env bash
# Builds Nimbrel (the `default` preset) and runs it.
#   - With an X display ($DISPLAY set and reachable): opens the app's window;
#     arguments are passed on to build/bin/nimbrel.
#   - Without one: runs tools/tour.script headless and prints the absolute
#     paths of the screenshots it wrote (under build/screenshots/).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
# Configured once; after that the build itself notices a changed CMakeLists.
# The build makes the app and its resource tree, and no test or benchmark.
if [ ! -f build/build.ninja ]; then
  cmake --preset default
fi
cmake --build --preset default --parallel "$(nproc)"

display_usable() {
  [ -n "${DISPLAY:-}" ] || return 1
  # xdotool is in the project's packages; it fails fast when it cannot connect.
  if command -v xdotool >/dev/null 2>&1; then
    xdotool getdisplaygeometry >/dev/null 2>&1 || return 1
  fi
  return 0
}

if display_usable; then
  exec build/bin/nimbrel "$@"
fi

if [ $# -gt 0 ]; then
  echo "run.sh: no X display, so running the headless tour (arguments ignored: $*)" >&2
else
  echo "run.sh: no X display, so running the headless tour" >&2
fi

tour=tools/tour.script
mkdir -p build/screenshots build/run-data
# Paths of the screenshots the tour writes, in order.
mapfile -t shots < <(awk '$1 == "screenshot" && NF >= 2 { print $2 }' "$tour")
for shot in "${shots[@]}"; do rm -f -- "$shot"; done

status=0
build/bin/nimbrel --headless --data-dir build/run-data --script "$tour" || status=$?

written=0
for shot in "${shots[@]}"; do
  if [ -f "$shot" ]; then
    realpath -- "$shot"
    written=$((written + 1))
  fi
done
echo "run.sh: the tour exited with status $status and wrote $written of ${#shots[@]} screenshots" >&2
exit "$status"
