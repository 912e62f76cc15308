#!/usr/bin/env bash
# Makes the two training videos from the app itself: the headless binary walks
# through the app while its script driver records frames, espeak-ng speaks the
# narration, and ffmpeg encodes H.264 with AAC. Usage: make-videos.sh NIMBREL OUTDIR
set -euo pipefail
app=$1
out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

settings() {  # loop seconds, intervals
  cat <<JSON
{"Randomize": false, "LeftHanded": false, "FlipStrings": false, "ShowIntervals": $2,
 "AudioSet": false, "Loop_value": $1, "Theme": "theme_2"}
JSON
}

# video NAME SETTINGS-JSON SCRIPT NARRATION
video() {
  local name=$1 json=$2 script=$3 narration=$4
  local dir="$work/$name"
  mkdir -p "$dir/data"
  printf '%s\n' "$json" > "$dir/data/NimbrelAppSettings.json"
  printf 'wait 300\nrecord %s\n%s\nrecord-stop\nquit\n' "$dir/frames" "$script" > "$dir/script.txt"
  "$app" --headless --data-dir "$dir/data" --script "$dir/script.txt" > /dev/null
  espeak-ng -v en-us -s 150 -w "$dir/voice.wav" "$narration"
  ffmpeg -loglevel error -y -framerate 30 -i "$dir/frames/frame%05d.jpg" -i "$dir/voice.wav" \
    -c:v libx264 -preset veryfast -crf 27 -pix_fmt yuv420p -c:a aac -b:a 64k -af apad -shortest \
    -movflags +faststart "$out/$name.mp4"
}

video gettingstarted "$(settings 3 false)" "$(cat <<'SCRIPT'
wait 5000
tap pickGuitar
wait 4500
drag 512 520 512 300 600
wait 2500
tap WIN_LESSONS.close
wait 500
open-lesson 1ecf1afa-7e10-43bd-a614-bb280d3ed1c7
wait 6000
tap butNext
wait 2500
tap butNext
wait 2500
tap butPrev
wait 2500
tap butRestart
wait 3000
tap butLoop
wait 7000
tap butLoop
wait 1000
tap butSet
wait 4500
tap buttonCancel
wait 1500
tap butHome
wait 2500
SCRIPT
)" "Welcome to Nimbrel. On the main menu, touch an instrument to see its scales. \
The lessons window lists every scale for that instrument. Drag the list to scroll, and touch a scale to start. \
The practice screen shows one position of the scale at a time. The red note is the root. \
Use the arrows to step to the next or the previous position, and the bar button to go back to the first one. \
The loop button steps on by itself: the number at the top counts down to the next position. \
The gear opens the settings, for a left handed view, interval labels, the backing track and the loop time. \
The house button takes you back to the menu. Happy practising."

video walkingscales "$(settings 4 true)" "$(cat <<'SCRIPT'
open-lesson 4fffec38-b8b2-440f-a8c1-70d663f977cb
wait 7000
tap butLoop
wait 28000
tap butLoop
wait 1500
tap butRestart
wait 7500
SCRIPT
)" "Walking a scale means playing it position by position, all the way up the neck. \
Here is the C minor blues scale for bass. The labels name each note's interval: one for the root, flat three, four, the blue note flat five, five and flat seven. \
Start the loop, and play the position from the lowest note to the highest and back, before the count reaches zero. \
Then the next position appears, a little higher up the neck, and the highlight on the neck above follows it. \
When you can play every position in time, shorten the loop in the settings, and play along with the backing track. \
The restart button takes you back to the first position."
