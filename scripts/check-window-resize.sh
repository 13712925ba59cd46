#!/usr/bin/env bash
# Window check: the play screen in a real window under a virtual X server
# (Xvfb, Mesa's software OpenGL), resized several times while the hint pulses,
# each size held long enough for partial redraws. Fails when the program dies
# (a copy of part of a back buffer of the wrong size is an X error that ends
# it) or when a corner of the window is left black (a part never drawn).
# Prints one line per size. Installs xvfb, xdotool and imagemagick when missing.
#   bash scripts/check-window-resize.sh        (XVFB_DISPLAY=:N picks the display)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
source scripts/need-packages.sh
need_packages xvfb xdotool imagemagick
bash scripts/build.sh >/dev/null
GAME="$BUILD_DIR/host/desktop/sugarlane"

source scripts/start-xvfb.sh
start_xvfb 2000x1200x24
SHOT=$(mktemp --suffix=.png)
trap 'kill "$XVFB_PID" 2>/dev/null || true; rm -f "$SHOT"' EXIT

"$GAME" --level 7 --seed 3 >/dev/null 2>&1 &
GAME_PID=$!
window=$(xdotool search --sync --pid "$GAME_PID" --name "Sugar Lane" | head -1)
xdotool windowmove "$window" 0 0  # room to grow on every side
sleep 6.5  # the hint pulses from here on: every frame copies part of the buffer
status=0
for size in "800 600" "1300 700" "576 1024" "1024 576" "1920 1080" "700 900"; do
  set -- $size
  xdotool windowsize "$window" "$1" "$2"
  sleep 1.5
  if ! kill -0 "$GAME_PID" 2>/dev/null; then
    echo "${1}x${2}: the program ended"; status=1; break
  fi
  import -window "$window" "$SHOT"
  w=$(identify -format '%w' "$SHOT")
  h=$(identify -format '%h' "$SHOT")
  black=0
  for corner in "2,2" "$((w - 3)),2" "2,$((h - 3))" "$((w - 3)),$((h - 3))"; do
    pixel=$(convert "$SHOT" -format "%[pixel:p{$corner}]" info:)
    case "$pixel" in srgb\(0,0,0\)|black) black=$((black + 1)) ;; esac
  done
  if [ "$w" -ne "$1" ] || [ "$h" -ne "$2" ] || [ "$black" -gt 0 ]; then
    echo "${1}x${2}: window ${w}x${h}, ${black} black corner(s)"; status=1
  else
    echo "${1}x${2}: drawn"
  fi
done
kill "$GAME_PID" 2>/dev/null || true
wait "$GAME_PID" 2>/dev/null || true
exit $status
