#!/usr/bin/env bash
# Screenshots of the practice screen for three lessons and settings, taken by
# the headless app: guitar "C Major" position 1 (plain view), bass "E Minor
# Blues" left-handed with interval labels, ukulele "A Major Scale (High G)"
# with flipped strings. Usage: tools/practice-screenshots.sh [BUILD] [OUT]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/screenshots/practice}"
mkdir -p "$out"

shoot() {  # name lesson-id settings-json positions-to-step
  local name=$1 id=$2 settings=$3 steps=$4
  local data
  data=$(mktemp -d)
  printf '%s\n' "$settings" > "$data/NimbrelAppSettings.json"
  {
    echo "wait 300"
    echo "open-lesson $id"
    echo "wait 100"
    echo "screenshot $out/$name-1.png"
    echo "dump $out/$name-1.json"
    for ((i = 2; i <= steps; i++)); do
      echo "tap butNext"
      echo "wait 100"
      echo "screenshot $out/$name-$i.png"
    done
    echo "quit"
  } > "$data/script.txt"
  "$build/bin/nimbrel" --headless --data-dir "$data" --script "$data/script.txt"
  rm -rf "$data"
}

base='"Randomize": false, "AudioSet": false, "Loop_value": 60, "Theme": "theme_2"'
shoot guitar-c-major 1ecf1afa-7e10-43bd-a614-bb280d3ed1c7 \
  "{$base, \"LeftHanded\": false, \"FlipStrings\": false, \"ShowIntervals\": false}" 2
shoot bass-e-minor-blues-left ce148af5-7525-4bba-bdb8-2244de877b1a \
  "{$base, \"LeftHanded\": true, \"FlipStrings\": false, \"ShowIntervals\": true}" 2
shoot ukulele-a-major-flipped d87ed2a5-283b-4fd0-8991-c39be96b8952 \
  "{$base, \"LeftHanded\": false, \"FlipStrings\": true, \"ShowIntervals\": true}" 2
ls "$out"/*.png
