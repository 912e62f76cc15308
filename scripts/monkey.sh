#!/usr/bin/env bash
# Long monkey runs on the sanitized build: one process per seed, side by
# side, each driving the headless app for MINUTES of simulated time (default
# 120) under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer.
#   scripts/monkey.sh [MINUTES] [SEED...]     (seeds 1 to 5 by default)
# A failing seed prints the line that replays it; exits non-zero if any fails.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
minutes=${1:-120}
shift || true
seeds=("$@")
((${#seeds[@]})) || seeds=(1 2 3 4 5)

bash scripts/install-deps.sh
cmake --preset asan
cmake --build --preset asan --parallel "$(nproc)" --target app_tests

logs=build-asan/monkey-logs
mkdir -p "$logs"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

declare -A pids
for seed in "${seeds[@]}"; do
  NIMBREL_MONKEY_SEEDS=$seed NIMBREL_MONKEY_MINUTES=$minutes \
    build-asan/bin/app_tests --gtest_filter='Monkey.*' >"$logs/seed-$seed.log" 2>&1 &
  pids[$seed]=$!
done

failed=0
for seed in "${seeds[@]}"; do
  if wait "${pids[$seed]}"; then
    echo "seed $seed: passed ($(grep -h "^seed $seed:" "$logs/seed-$seed.log" | cut -d: -f2-))"
  else
    echo "seed $seed: FAILED, see $logs/seed-$seed.log"
    grep -h "replay:" "$logs/seed-$seed.log" | head -1 || true
    failed=1
  fi
done
exit $failed
