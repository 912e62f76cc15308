#!/usr/bin/env bash
# Runs the listen matrix (the headless app over every recording of
# tools/listen-recordings/make_player_recordings.py) in the asan build and
# prints its table, one row a way of playing.
#
#   listen-matrix.sh [--no-run] [--by-soundfont] [--jobs N]
#
# --no-run prints the table of the last run's results alone. The build must
# be configured (cmake --preset asan); the recordings are made by the build.
# The test cases fail where the note detector misses what a recording holds:
# the table is printed all the same, and the exit status is ctest's.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-asan
run=1
jobs=15
table_args=()
while [ $# -gt 0 ]; do
  case $1 in
    --no-run) run=0 ;;
    --by-soundfont) table_args+=(--by-soundfont) ;;
    --jobs) jobs=$2; shift ;;
    *) echo "usage: listen-matrix.sh [--no-run] [--by-soundfont] [--jobs N]" >&2; exit 2 ;;
  esac
  shift
done

results=$build/tests/session/listen-matrix
status=0
if [ "$run" = 1 ]; then
  cmake --build "$build" --target session_listen_matrix_tests --parallel 4
  rm -rf "$results"
  (cd "$root" && ctest --preset asan -L listen_matrix --parallel "$jobs") > "$build/listen-matrix.log" 2>&1 || status=$?
  tail -n 3 "$build/listen-matrix.log"
fi
python3 "$root/tools/listen-recordings/listen_matrix_table.py" --results "$results" \
  --manifest "$build/tests/session/player-recordings/manifest.json" "${table_args[@]}"
exit "$status"
