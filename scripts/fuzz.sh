#!/usr/bin/env bash
# Runs every fuzz target (or the ones named) side by side for MINUTES each
# (default 10) on the sanitized build, keeping what each finds in
# build-asan/fuzz-corpus/<target> and what fails in build-asan/fuzz-findings.
#   scripts/fuzz.sh [MINUTES] [TARGET...]
# Prints each target's runs, runs per second and corpus size at the end, and
# exits non-zero when any target found a crash, hang, leak or sanitizer report.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
minutes=${1:-10}
shift || true

bash scripts/install-deps.sh
cmake --preset asan
cmake --build --preset asan --parallel "$(nproc)"

build=build-asan
logs=$build/fuzz-logs
mkdir -p "$logs"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

declare -A pids
while read -r name exe seeds dict maxlen; do
  [[ -z $name ]] && continue
  if (($# > 0)) && [[ ! " $* " == *" $name "* ]]; then continue; fi
  echo "fuzzing $name for $minutes min"
  tests/fuzz/run-fuzzer.sh "$exe" "$seeds" "$dict" "$build/fuzz-corpus/$name" "$build/fuzz-findings" \
    -max_len="$maxlen" -max_total_time=$((minutes * 60)) >"$logs/$name.log" 2>&1 &
  pids[$name]=$!
done <"$build/fuzz-targets.txt"

failed=0
printf '%-22s %10s %8s %8s %s\n' target runs runs/s corpus result
for name in "${!pids[@]}"; do
  if wait "${pids[$name]}"; then result=clean; else result="FINDING (see $logs/$name.log)"; failed=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$name.log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$logs/$name.log")
  corpus=$(find "$build/fuzz-corpus/$name" -type f | wc -l)
  printf '%-22s %10s %8s %8s %s\n' "$name" "${runs:-?}" "${rate:-?}" "$corpus" "$result"
done
exit $failed
