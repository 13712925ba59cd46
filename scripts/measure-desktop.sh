#!/usr/bin/env bash
# Measures the desktop budget under a virtual X server (Xvfb, Mesa's software
# OpenGL): time to the first presented frame, resident memory and idle CPU of
# the game's demo, next to a bare SDL2 window with the same renderer
# (build/bench/bare_window/bare_window), and next to the same window drawing
# one blended texture (bare_window --texture: the shader cost any game pays on
# Mesa's software renderer). Prints one table; repeatable:
#   bash scripts/measure-desktop.sh            (RUNS=5 IDLE_SECONDS=10 by default)
# Then the play screen of level 7 (a level without a guided move, whose hand
# would glide for ever) at rest and with the hint pulsing (the state a
# thinking player looks at most), with and without damage redraw, and a cascade.
# Installs xvfb (the only extra package it needs) when missing. The game is
# run with GAME_ARGS (default "--demo", the engine demo the budget names).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
RUNS="${RUNS:-5}"
IDLE_SECONDS="${IDLE_SECONDS:-10}"
# The demo settles (every action done) within this many seconds.
SETTLE_SECONDS="${SETTLE_SECONDS:-4}"

source scripts/need-packages.sh
need_packages xvfb xdotool
bash scripts/build.sh >/dev/null

GAME="$BUILD_DIR/host/desktop/sugarlane"
BARE="$BUILD_DIR/bench/bare_window/bare_window"

# XVFB_DISPLAY picks the display (e.g. ":24"); by default a random free-looking one.
source scripts/start-xvfb.sh
start_xvfb 1280x800x24
trap 'kill "$XVFB_PID" 2>/dev/null || true' EXIT

ticks_per_second=$(getconf CLK_TCK)

# cpu_ticks PID: user + system clock ticks used so far.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

# measure NAME CMD...: prints "name first_frame_s rss_mb idle_cpu_percent" (medians over RUNS).
measure() {
  local name=$1; shift
  local firsts=() rsses=() cpus=()
  for _ in $(seq "$RUNS"); do
    local out
    out=$(mktemp)
    local t0
    t0=$(date +%s.%N)
    "$@" >"$out" 2>/dev/null &
    local pid=$!
    for _ in $(seq 100); do grep -q first-frame-at "$out" && break; sleep 0.05; done
    local t1
    t1=$(awk '/first-frame-at/ {print $2; exit}' "$out")
    firsts+=("$(awk -v a="$t1" -v b="$t0" 'BEGIN {print a - b}')")
    sleep "$SETTLE_SECONDS"
    local c0 c1
    c0=$(cpu_ticks "$pid")
    sleep "$IDLE_SECONDS"
    c1=$(cpu_ticks "$pid")
    rsses+=("$(awk -v k="$(rss_kb "$pid")" 'BEGIN {print k / 1024}')")
    cpus+=("$(awk -v a="$c0" -v b="$c1" -v t="$ticks_per_second" -v s="$IDLE_SECONDS" 'BEGIN {print 100 * (b - a) / t / s}')")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -f "$out"
  done
  median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
  printf '%-15s %10.3f %10.1f %10.2f\n' "$name" "$(median "${firsts[@]}")" "$(median "${rsses[@]}")" "$(median "${cpus[@]}")"
}

printf '%-15s %10s %10s %10s\n' program first_s rss_MB idle_cpu%
measure bare_window "$BARE"
measure bare+texture "$BARE" --texture
# shellcheck disable=SC2086
measure sugarlane "$GAME" ${GAME_ARGS---demo} --report-first-frame
# As a player starts it: the loading frame, the splash, then the start menu.
measure splash-menu "$GAME" --report-first-frame
# The play screen of level 7: at rest (after its opening and the figure's
# first pass of her idle, before the hint comes at five idle seconds), then
# with the hint pulsing (the figure plays a pass of her idle every 7 s), each
# with the damage-rectangle redraw, with the kept frame in a texture copied
# whole (SUGARLANE_REDRAW=texture) and with whole frames (SUGARLANE_REDRAW=whole).
PLAY=("$GAME" --level 7 --seed 3 --report-first-frame)
SETTLE_SECONDS=2.6 IDLE_SECONDS=2.4 measure play-rest "${PLAY[@]}"
SETTLE_SECONDS=6.5 measure play-hint "${PLAY[@]}"
SUGARLANE_REDRAW=texture SETTLE_SECONDS=6.5 measure play-hint-texture "${PLAY[@]}"
SUGARLANE_REDRAW=whole SETTLE_SECONDS=6.5 measure play-hint-whole "${PLAY[@]}"

# cascade NAME: the same play screen, one matching swap made by two clicks
# (the heart at column 5, row 1 onto its right neighbour: three hearts in
# row 1), then CPU over the CASCADE_SECONDS of falls and refills after it.
CASCADE_SECONDS="${CASCADE_SECONDS:-2}"
cascade() {
  local name=$1 cpus=()
  for _ in $(seq "$RUNS"); do
    "${PLAY[@]}" >/dev/null 2>&1 &
    local pid=$!
    sleep 2
    local window
    window=$(xdotool search --sync --pid "$pid" --name "Sugar Lane" | head -1)
    xdotool windowmove "$window" 0 0
    sleep 0.5
    local c0 c1
    c0=$(cpu_ticks "$pid")
    xdotool mousemove 630 115 click 1 mousemove 688 115 click 1
    sleep "$CASCADE_SECONDS"
    c1=$(cpu_ticks "$pid")
    cpus+=("$(awk -v a="$c0" -v b="$c1" -v t="$ticks_per_second" -v s="$CASCADE_SECONDS" 'BEGIN {print 100 * (b - a) / t / s}')")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
  printf '%-15s %10s %10s %10.2f\n' "$name" - - "$(median "${cpus[@]}")"
}
cascade play-cascade
SUGARLANE_REDRAW=whole cascade play-cascade-whole
