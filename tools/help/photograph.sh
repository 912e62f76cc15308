#!/usr/bin/env bash
# Runs the headless app on a script with the settings of a settings file,
# from a fresh documents folder, in DIR: the script's screenshots, their
# paths relative to the folder it runs in, land there.
# Usage: photograph.sh NIMBREL SETTINGS SCRIPT DIR
set -euo pipefail
app=$(realpath "$1")
settings=$(realpath "$2")
script=$(realpath "$3")
dir=$(realpath -m "$4")
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p "$dir"
cp "$settings" "$data/NimbrelAppSettings.json"
(cd "$dir" && "$app" --headless --data-dir "$data" --script "$script" > /dev/null)
