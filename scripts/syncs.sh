#!/usr/bin/env bash
# Counts the syncs (fsync, fdatasync, sync_file_range, msync, syncfs) of a
# headless first launch on a fresh documents folder that quits on the main
# menu, and of a second launch on the same folder, with the file each sync
# is on. Builds the app with the default preset first.
#   scripts/syncs.sh [FIRST_MOST SECOND_MOST]
# Exits non-zero when a launch syncs more often than the figure given for it
# (default 4 and 0: what a launch costs now).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
first_most=${1:-4}
second_most=${2:-0}

bash scripts/install-deps.sh >/dev/null
[ -f build/build.ninja ] || cmake --preset default
cmake --build --preset default --parallel "$(nproc)" --target nimbrel >/dev/null

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
printf 'expect-scene mainmenu\nquit\n' >"$work/menu.script"
mkdir "$work/docs"

# Prints the syncs of one launch, one a line with its file; returns how many.
syncs_of_launch() {
  strace -f -qq -y -o "$work/trace" -e trace=fsync,fdatasync,sync_file_range,msync,syncfs \
    build/bin/nimbrel --headless --data-dir "$work/docs" --script "$work/menu.script" >/dev/null 2>&1
  grep -E '^[0-9]+ +(fsync|fdatasync|sync_file_range|msync|syncfs)\(' "$work/trace" |
    sed -E 's/^[0-9]+ +([a-z_]+)\([0-9]+<([^>]*)>.*/  \1 \2/; s#'"$work"'/docs#DOCS#' || true
}

status=0
for launch in first second; do
  lines=$(syncs_of_launch)
  count=$(printf '%s' "$lines" | grep -c . || true)
  most=$first_most
  [ "$launch" = second ] && most=$second_most
  echo "$launch launch: $count syncs (at most $most)"
  [ -n "$lines" ] && printf '%s\n' "$lines"
  [ "$count" -le "$most" ] || status=1
done
exit "$status"
