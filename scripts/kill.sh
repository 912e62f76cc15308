#!/usr/bin/env bash
# Long kill runs on the sanitized build: for each kind of save the app makes
# (the settings through the practice screen's Save, and a large table),
# KILLS children (default 200) are killed while saving, half of them at
# moments spread over a save and half aimed at the write of the temporary
# file; after each kill the file on disk must be one whole save. Then KILLS
# first launches are killed at moments spread over what they write (the
# catalogue and the settings); each must leave nothing half made, and the
# next launch must complete it. Last, KILLS children are killed while they
# practise (with the practice record free, and held locked by another
# program): every position they left must be in the record afterwards.
#   scripts/kill.sh [KILLS]
# Exits non-zero if any kill leaves a broken file or a pile of temporaries.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
kills=${1:-200}

bash scripts/install-deps.sh
cmake --preset asan
cmake --build --preset asan --parallel "$(nproc)" --target app_tests

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

if NIMBREL_KILLS=$kills build-asan/bin/app_tests --gtest_filter='*/KilledSave.*:KilledFirstLaunch.*:*/PracticeKill.*'; then
  echo "kill runs: $kills kills per case, passed"
else
  echo "kill runs: FAILED (replay: NIMBREL_KILLS=$kills build-asan/bin/app_tests --gtest_filter='*/KilledSave.*:KilledFirstLaunch.*:*/PracticeKill.*')"
  exit 1
fi
