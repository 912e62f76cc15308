#!/usr/bin/env bash
# Makes one training video from the app itself: the headless binary walks
# through NAME.script with the settings of NAME.settings.json while its script
# driver records frames, espeak-ng speaks NAME.narration.txt, and ffmpeg
# encodes H.264 with AAC. Usage: make-video.sh NIMBREL NAME OUT.mp4
#
# A line "#--- cut ---" in the script splits the walk into parts that are
# recorded at the same time, each by a fresh run of the app, and joined in
# order. A cut belongs only where a fresh app reaches, with the first command
# of the part after it, the screen that the part before it ends on.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
app=$(realpath "$1")
name=$2
out=$(realpath -m "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$(dirname "$out")"

# Part N's commands go to part-N.txt.
awk -v dir="$work" 'BEGIN { n = 1 } /^#--- cut ---$/ { n++; next } { print > (dir "/part-" n ".txt") }' \
  "$here/$name.script"
parts=$(find "$work" -maxdepth 1 -name 'part-*.txt' | wc -l)

record_part() {
  local n=$1 dir="$work/run-$1"
  mkdir -p "$dir/data"
  cp "$here/$name.settings.json" "$dir/data/NimbrelAppSettings.json"
  {
    printf 'wait 300\nrecord %s\n' "$dir/frames"
    cat "$work/part-$n.txt"
    printf 'record-stop\nquit\n'
  } > "$dir/script.txt"
  "$app" --headless --data-dir "$dir/data" --script "$dir/script.txt" > /dev/null
}

pids=()
[ "$parts" -le 9 ] || { echo "make-video.sh: at most 9 parts, so that their frames sort in order" >&2; exit 1; }
for n in $(seq 1 "$parts"); do
  record_part "$n" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
# A part's first frame is taken as its recording starts, at the instant the
# part before it took its last: one of the two goes.
for n in $(seq 2 "$parts"); do rm -f "$work/run-$n/frames/frame00001.jpg"; done

espeak-ng -v en-us -s 150 -w "$work/voice.wav" -f "$here/$name.narration.txt"
# The parts' frames in order: run-1/frames/frame00001.jpg, ..., run-2/frames/...
ffmpeg -nostdin -loglevel error -y -framerate 30 -pattern_type glob -i "$work/run-*/frames/frame*.jpg" -i "$work/voice.wav" \
  -c:v libx264 -preset veryfast -crf 27 -pix_fmt yuv420p -c:a aac -b:a 64k -af apad -shortest \
  -movflags +faststart "$work/video.mp4"
# Moved into place whole, so an interrupted run leaves no half a video behind.
mv "$work/video.mp4" "$out"
