#!/usr/bin/env bash
# Photographs the practice screen for the metainfo with the headless app.
# Usage: make-screenshot.sh NIMBREL OUT.png
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
app=$(realpath "$1")
out=$(realpath -m "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$(dirname "$out")"
cp "$here/screenshot.settings.json" "$work/data/NimbrelAppSettings.json"
(cd "$work" && "$app" --headless --data-dir "$work/data" --script "$here/screenshot.script" > /dev/null)
mv "$work/practice.png" "$out"
