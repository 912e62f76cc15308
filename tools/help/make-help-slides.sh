#!/usr/bin/env bash
# Makes the four help slides (920 x 760) from the app itself: the headless
# binary takes screenshots with its script driver, and ImageMagick sets each
# beside a short explanation. The screens are those of slides.script, with
# the settings of slides.settings.json. Usage: make-help-slides.sh NIMBREL OUTDIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
app=$(realpath "$1")
out=$(realpath -m "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# Interval labels on, so the fretboard slide shows them.
bash "$here/photograph.sh" "$app" "$here/slides.settings.json" "$here/slides.script" "$work"

# slide N SHOT TITLE TEXT
slide() {
  local n=$1 shot=$2 title=$3 text=$4
  convert -size 920x760 'gradient:#fbf7f0-#efe6d6' \
    \( "$shot" -resize 600x450 -bordercolor '#2b2620' -border 3 \
       \( +clone -background black -shadow 50x6+4+6 \) +swap -background none -layers merge +repage \) \
    -geometry +22+150 -composite \
    -font DejaVu-Sans-Bold -pointsize 40 -fill '#2b2620' -annotate +30+72 "$title" \
    -stroke '#d98a1c' -strokewidth 4 -draw 'line 30,96 250,96' -stroke none \
    \( -size 250x560 -background none -font DejaVu-Sans -pointsize 20 -fill '#3a332b' caption:"$text" \) \
    -geometry +650+150 -composite \
    -font DejaVu-Sans -pointsize 16 -fill '#8a7f70' -annotate +30+735 "Nimbrel help · $n of 4" \
    "$out/slide$n.png"
}

slide 1 "$work/lessons.png" "Choosing a lesson" \
  "Touch an instrument on the main menu, or the music sheet for all of them. A window lists its scales: touch one to start practising. Drag the list to scroll it, or the window by its bar. The cross closes it."
slide 2 "$work/fretboard.png" "Reading the fretboard" \
  "The lesson shows one position of the scale at a time. Red notes with a spinning ring are the root, green ones its octaves, purple diamonds blue notes, blue dots the other scale notes. The bar at the top shows where on the neck the position lies."
slide 3 "$work/loop.png" "Stepping and the loop" \
  "Use the arrows to step to the previous or next position; the bar button goes back to the first. The loop button steps on by itself: the number at the top right counts down the seconds until the next position."
slide 4 "$work/settings.png" "Your settings" \
  "The gear opens the settings: a left-handed view, flipped strings, interval labels on the notes, the backing track, and how many seconds the loop waits. Save keeps them for next time; Cancel leaves everything as it was."
