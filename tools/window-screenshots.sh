#!/usr/bin/env bash
# Photographs the desktop app's real window under Xvfb at five moments of a
# walk (the menu's stars, the copyright window dragged over them and back,
# the practice screen, its settings window dragged over the root target),
# and beside each the app's own picture of the same moment drawn whole, with
# the pixels where the two differ marked. Only what moves between the two
# pictures (the stars, the music sheet, the root target) may differ: anything
# else is a trace left by drawing only what changed.
# Usage: tools/window-screenshots.sh [BUILD] [OUT] [RENDERER]
#   RENDERER: software (the default), opengl or opengles2
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/screenshots/window}"
renderer="${3:-software}"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT

marks=(menu window-over-stars window-dragged-back practice settings-dragged-over-root-target)
{
  shot() { echo "screenshot $out/whole-$1.png"; echo "dump $work/mark-$1.json"; echo "wait 1500"; }
  echo "wait 2500"; shot "${marks[0]}"
  echo "tap butCopyright"; echo "wait 1200"; echo "drag 512 170 760 170 900"; echo "wait 600"; shot "${marks[1]}"
  echo "drag 760 170 420 170 900"; echo "wait 600"; shot "${marks[2]}"
  echo "open-lesson 1ecf1afa-7e10-43bd-a614-bb280d3ed1c7"; echo "wait 2500"; shot "${marks[3]}"
  echo "tap butLoop"; echo "wait 1500"; echo "tap butSet"; echo "wait 1000"
  echo "drag 512 150 200 150 900"; echo "wait 400"; echo "drag 200 150 800 150 1200"; echo "wait 600"; shot "${marks[4]}"
  echo "quit"
} > "$work/walk.script"

cat > "$work/photograph.sh" <<INNER
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=$renderer "$build/bin/nimbrel" --window 1024x768 \\
  --data-dir "$work/docs" --script "$work/walk.script" &
app=\$!
for mark in ${marks[*]}; do
  while [ ! -s "$work/mark-\$mark.json" ] && kill -0 \$app 2> /dev/null; do sleep 0.02; done
  import -window "\$(xdotool search --name Nimbrel | head -1)" "$out/window-\$mark.png"
done
wait \$app
INNER
xvfb-run -a -s '-screen 0 1280x1024x24' bash "$work/photograph.sh"

printf '%-36s %s\n' moment "pixels that differ (3 % fuzz)"
for mark in "${marks[@]}"; do
  differing=$(compare -metric AE -fuzz 3% "$out/window-$mark.png" "$out/whole-$mark.png" "$out/differ-$mark.png" 2>&1 || true)
  convert "$out/window-$mark.png" "$out/differ-$mark.png" +append -resize 50% "$out/side-by-side-$mark.png"
  printf '%-36s %s\n' "$mark" "$differing"
done
echo "pictures in $out (side-by-side-*.png: the window, then where it differs from the whole frame)"
