#!/usr/bin/env bash
# What the desktop app costs while the user only looks: the share of one CPU
# core it takes and the frames it presents per second on four screens where
# little or nothing moves. It runs under Xvfb in a 1024x768 window, first with
# SDL's software renderer, then with OpenGL (Mesa's software rasteriser in
# Xvfb) as extra information, and checks the figures against the goals.
#
# usage: bench/idle/idle.sh [--seconds N] [--renderers "software opengl"] [BINARY]
#   BINARY defaults to build/bin/nimbrel (cmake --preset default && cmake --build --preset default).
#
# Each case starts the app afresh on a new documents folder with one of the
# scripts beside this file. The script walks to its screen, waits for it to
# settle, then dumps the state at the start and at the end of the measured
# window; the CPU share is the time the app's threads ran between the two
# dumps appearing over the wall time between them.
#
# Exit status: 0 when every case was measured, goals met or not; 1 when one
# could not be (no Xvfb, the app failed or crashed, a screen was not reached).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
binary=$here/../../build/bin/nimbrel
window_s=15
settle_s=2
renderers=(software opengl)

while [ $# -gt 0 ]; do
  case $1 in
    --seconds) window_s=${2:?--seconds needs a number}; shift 2 ;;
    --renderers) read -r -a renderers <<<"${2:?--renderers needs a list}"; shift 2 ;;
    -h | --help) sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;;
    -*) echo "idle: unknown option '$1'" >&2; exit 2 ;;
    *) binary=$1; shift ;;
  esac
done
[[ $window_s =~ ^[1-9][0-9]*$ ]] || { echo "idle: --seconds needs a whole number of seconds" >&2; exit 2; }

# case      script               scene       CPU goal (%)  60 fps wanted  check
cases=(
  "menu          menu.script          mainmenu    15 yes -"
  "practice      practice.script      jamsession  15 yes -"
  "practice-loop practice-loop.script jamsession  15 yes loop_is_running"
  "help          help.script          help         3 no  -"
)
# A screen that moves keeps 60 frames a second when it presents at least this many.
fps_kept=58

fail() {
  echo "idle: $*" >&2
  exit 1
}

command -v Xvfb >/dev/null || fail "Xvfb is not installed (scripts/install-deps.sh installs it)"
command -v jq >/dev/null || fail "jq is not installed (scripts/install-deps.sh installs it)"
[ -x "$binary" ] || fail "no app at $binary: cmake --preset default && cmake --build --preset default"
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")

work=$(mktemp -d "${TMPDIR:-/tmp}/idle-bench.XXXXXX")
xvfb_pid=
app_pid=

# Ends a process we started: politely, then for sure.
stop() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
cleanup() {
  stop "$app_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# CPU time of every thread of a process so far, in clock ticks: utime and
# stime, the 14th and 15th fields of its stat line (counted past the name,
# which may hold spaces).
ticks() {
  local line rest
  local -a f
  read -r line <"/proc/$1/stat" || return 1
  rest=${line##*) }
  read -r -a f <<<"$rest"
  echo $((f[11] + f[12]))
}
now_us() { echo "${EPOCHREALTIME/./}"; }
tick_hz=$(getconf CLK_TCK)

# Waits for a file that the app writes, for at most $2 seconds; fails when the app ends first.
await_file() {
  local file=$1 limit_us=$(($(now_us) + $2 * 1000000))
  until [ -e "$file" ]; do
    kill -0 "$app_pid" 2>/dev/null || return 1
    [ "$(now_us)" -lt "$limit_us" ] || return 2
    sleep 0.02
  done
}

# The loop was on from the first dump to the last: its countdown shows in both
# (switched off, it is blank).
loop_is_running() {
  local count='[.. | objects | select(.name == "countDownText") | .text][0] // ""'
  [ -n "$(jq -r "$count" "$1")" ] && [ -n "$(jq -r "$count" "$2")" ]
}

# Frames presented per second between two dumps, over the app's own clock;
# "n/a" when the app does not count its frames.
presented_fps() {
  local p1 p2 t1 t2
  p1=$(jq -r '.frames.presented // empty' "$1")
  p2=$(jq -r '.frames.presented // empty' "$2")
  t1=$(jq -r '.time' "$1")
  t2=$(jq -r '.time' "$2")
  if [ -z "$p1" ] || [ -z "$p2" ]; then
    echo n/a
    return
  fi
  awk -v p1="$p1" -v p2="$p2" -v t1="$t1" -v t2="$t2" 'BEGIN { printf "%.1f", (p2 - p1) * 1000 / (t2 - t1) }'
}

start_xvfb() {
  # -displayfd lets the server take the first free display and say which.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  local limit_us=$(($(now_us) + 10000000))
  until [ -s "$work/display" ]; do
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
    [ "$(now_us)" -lt "$limit_us" ] || fail "Xvfb gave no display number within 10 s"
    sleep 0.05
  done
  display=:$(tr -dc 0-9 <"$work/display")
}

# Ends the app if it still runs and gives up, saying how the app ended and
# what it last wrote.
abandon() {
  local what=$1 status=0 how said
  if kill -0 "$app_pid" 2>/dev/null; then
    stop "$app_pid"
    how="it was still running"
  else
    wait "$app_pid" || status=$?
    if [ "$status" -gt 128 ]; then how="killed by signal $((status - 128))"; else how="status $status"; fi
  fi
  app_pid=
  said=$(tail -n 5 "$app_log" | tr '\n' ' ')
  fail "$case_label: $what ($how)${said:+; it wrote: $said}"
}

# Runs one case and appends its row to $work/rows:
# case renderer cpu xvfb_cpu fps cpu_goal fps_wanted
measure() {
  local name=$1 script=$2 scene=$3 cpu_goal=$4 fps_wanted=$5 check=$6 renderer=$7
  local dir=$work/$renderer-$name
  mkdir -p "$dir"
  local start=$dir/start.json end=$dir/end.json
  case_label="$name ($renderer)"
  app_log=$dir/app.log
  sed -e "s|@SETTLE_MS@|$((settle_s * 1000))|" -e "s|@WINDOW_MS@|$((window_s * 1000))|" \
    -e "s|@START_DUMP@|$start|" -e "s|@END_DUMP@|$end|" "$here/$script" >"$dir/run.script"

  DISPLAY=$display SDL_RENDER_DRIVER=$renderer SDL_AUDIODRIVER=dummy \
    "$binary" --window 1024x768 --data-dir "$dir/documents" --script "$dir/run.script" \
    >"$app_log" 2>&1 &
  app_pid=$!

  local why=0
  await_file "$start" 60 || why=$?
  [ "$why" = 1 ] && abandon "the app ended before its screen was measured"
  [ "$why" = 2 ] && abandon "the screen was not reached within 60 s"
  local app0 x0 t0
  app0=$(ticks "$app_pid") || abandon "the app ended as the measurement began"
  x0=$(ticks "$xvfb_pid") || fail "Xvfb ended before the measurement"
  t0=$(now_us)

  why=0
  await_file "$end" $((window_s + 30)) || why=$?
  [ "$why" = 1 ] && abandon "the app ended during the measurement"
  [ "$why" = 2 ] && abandon "the measurement did not end within $((window_s + 30)) s"
  local app1 x1 t1
  app1=$(ticks "$app_pid") || abandon "the app ended as the measurement did"
  x1=$(ticks "$xvfb_pid") || fail "Xvfb ended during the measurement"
  t1=$(now_us)

  # The script quits after its last dump.
  local limit_us=$(($(now_us) + 10000000))
  while kill -0 "$app_pid" 2>/dev/null && [ "$(now_us)" -lt "$limit_us" ]; do sleep 0.05; done
  kill -0 "$app_pid" 2>/dev/null && abandon "the app did not quit at the end of its script"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" = 0 ] || fail "$case_label: the app ended with status $status at the end of its script; it wrote: $(tail -n 5 "$app_log" | tr '\n' ' ')"

  local shown
  shown=$(jq -r '.scene' "$start")
  [ "$shown" = "$scene" ] || fail "$name ($renderer): the screen was \"$shown\", not \"$scene\""
  if [ "$check" != - ] && ! "$check" "$start" "$end"; then
    fail "$name ($renderer): the dumps do not show that the ${check//_/ }"
  fi

  local fps
  fps=$(presented_fps "$start" "$end")
  awk -v n="$name" -v r="$renderer" -v a="$((app1 - app0))" -v x="$((x1 - x0))" -v us="$((t1 - t0))" \
    -v hz="$tick_hz" -v fps="$fps" -v goal="$cpu_goal" -v moves="$fps_wanted" \
    'BEGIN { s = us / 1e6; printf "%s %s %.1f %.1f %s %s %s\n", n, r, 100 * a / hz / s, 100 * x / hz / s, fps, goal, moves }' \
    >>"$work/rows"
  echo "idle: $name ($renderer) measured" >&2
}

report() {
  awk -v kept="$fps_kept" '
    BEGIN {
      printf "%-14s %-9s %6s %7s %6s  %s\n", "screen", "renderer", "CPU %", "Xvfb %", "fps", "goals"
    }
    {
      name = $1; renderer = $2; cpu = $3; xcpu = $4; fps = $5; goal = $6; moves = $7
      ok = cpu + 0 < goal + 0
      goals = sprintf("CPU < %d %%: %s", goal, ok ? "met" : "MISSED")
      checked[renderer] += 1; met[renderer] += ok
      if (moves == "yes") {
        if (fps == "n/a") {
          fpsgoal = "not measured"; unknown[renderer] += 1
        } else {
          kept_here = fps + 0 >= kept
          fpsgoal = kept_here ? "kept" : "NOT KEPT"
          checked[renderer] += 1; met[renderer] += kept_here
        }
        goals = goals sprintf(", 60 fps: %s", fpsgoal)
      }
      printf "%-14s %-9s %6s %7s %6s  %s\n", name, renderer, cpu, xcpu, fps, goals
      if (!(renderer in seen)) { seen[renderer] = 1; order[++n] = renderer }
    }
    END {
      printf "\n"
      for (i = 1; i <= n; ++i) {
        r = order[i]
        printf "goals with the %s renderer: %d of %d met", r, met[r], checked[r]
        if (unknown[r]) printf "; 60 fps not measured on %d screens (the dump has no frame counter)", unknown[r]
        printf "\n"
      }
    }' "$work/rows"
}

start_xvfb
echo "idle: Xvfb on $display; $window_s s a case after $settle_s s to settle" >&2
for renderer in "${renderers[@]}"; do
  for c in "${cases[@]}"; do
    read -r -a fields <<<"$c"
    measure "${fields[@]}" "$renderer"
  done
done
echo
echo "Idle cost of $binary in a 1024x768 window under Xvfb, $window_s s a screen."
echo "CPU % is of one core (all threads); Xvfb % is the X server's share over the same time;"
echo "fps is frames presented a second; a moving screen keeps 60 fps at $fps_kept or more."
# Settings of SDL and Mesa from the caller's environment change the figures; say which.
inherited=$(env | grep -E '^(SDL_|LIBGL_|GALLIUM_|LP_|MESA_)' | grep -vE '^SDL_(RENDER_DRIVER|AUDIODRIVER)=' | sort | paste -sd ' ' - || true)
[ -z "$inherited" ] || echo "Passed on to the app from this environment: $inherited"
echo
report
