#!/usr/bin/env bash
# Makes one training video from the app itself: the headless binary walks
# through NAME.script with the settings of NAME.settings.json while its script
# driver records frames, espeak-ng speaks NAME.narration.txt, and ffmpeg
# encodes H.264 with AAC. Usage: make-video.sh NIMBREL NAME OUT.mp4
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
app=$(realpath "$1")
name=$2
out=$(realpath -m "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$(dirname "$out")"

cp "$here/$name.settings.json" "$work/data/NimbrelAppSettings.json"
{
  printf 'wait 300\nrecord %s\n' "$work/frames"
  cat "$here/$name.script"
  printf 'record-stop\nquit\n'
} > "$work/script.txt"
"$app" --headless --data-dir "$work/data" --script "$work/script.txt" > /dev/null
espeak-ng -v en-us -s 150 -w "$work/voice.wav" -f "$here/$name.narration.txt"
ffmpeg -loglevel error -y -framerate 30 -i "$work/frames/frame%05d.jpg" -i "$work/voice.wav" \
  -c:v libx264 -preset veryfast -crf 27 -pix_fmt yuv420p -c:a aac -b:a 64k -af apad -shortest \
  -movflags +faststart "$work/video.mp4"
# Moved into place whole, so an interrupted run leaves no half a video behind.
mv "$work/video.mp4" "$out"
