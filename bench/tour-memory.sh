#!/usr/bin/env bash
# The peak resident memory of the headless tour (tools/tour.script) on a fresh
# documents folder, over RUNS runs (default 5): each run's figure, and the
# median against the goal of 60 MiB.
#   bench/tour-memory.sh [RUNS] [BINARY]   (BINARY: build/bin/nimbrel)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
runs=${1:-5}
binary=${2:-build/bin/nimbrel}
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
mkdir -p build/screenshots
peaks=()
for ((i = 1; i <= runs; i++)); do
  rm -rf -- "$work/docs"
  /usr/bin/time -f %M -o "$work/peak" "$binary" --headless --data-dir "$work/docs" --script tools/tour.script \
    > /dev/null 2>&1 || { echo "tour-memory: run $i failed" >&2; exit 1; }
  peaks+=("$(cat "$work/peak")")
  awk -v i="$i" -v kb="${peaks[-1]}" 'BEGIN { printf "run %d: %.1f MiB\n", i, kb / 1024 }'
done
median=$(printf '%s\n' "${peaks[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
verdict=met
[ "$median" -lt $((60 * 1024)) ] || verdict=MISSED
awk -v kb="$median" -v verdict="$verdict" 'BEGIN { printf "median peak: %.1f MiB (goal: under 60 MiB, %s)\n", kb / 1024, verdict }'
