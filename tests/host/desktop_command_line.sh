#!/usr/bin/env bash
# The desktop program's command line: bad arguments exit 2 with one line,
# a headless run writes a PNG of the requested size and exits 0.
set -uo pipefail
GAME="$1"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
export XDG_DATA_HOME="$TMP/data"
fail=0

expect_status() {  # expected-status description args...
  local want=$1 what=$2; shift 2
  "$GAME" "$@" >"$TMP/out" 2>"$TMP/err"
  local got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL: $what: exit $got, expected $want"; cat "$TMP/err"; fail=1
  elif [ "$want" -eq 2 ] && [ "$(wc -l <"$TMP/err")" -ne 1 ]; then
    echo "FAIL: $what: expected one line on stderr, got:"; cat "$TMP/err"; fail=1
  fi
}

expect_status 2 "unknown option" --bogus
expect_status 2 "frames without a number" --headless --frames
expect_status 2 "negative frames" --headless --frames -3
expect_status 2 "frames not a number" --headless --frames 12x
expect_status 2 "size without x" --size 1024
expect_status 2 "zero size" --size 0x576
expect_status 2 "huge size" --size 100000x576
expect_status 2 "seed not a number" --seed abc
expect_status 2 "screenshot without headless" --screenshot "$TMP/a.png"
expect_status 0 "help" --help
LEVELS="$(cd "$(dirname "$0")/../game/fixtures/board" && pwd)"
expect_status 2 "level without a number" --level
expect_status 2 "level zero" --level 0
expect_status 2 "level not a number" --level one
expect_status 2 "level not in the catalogue" --headless --level 99 --levels "$LEVELS"
expect_status 2 "levels folder without the files" --headless --level 1 --levels "$TMP"
expect_status 2 "demo with a level" --demo --level 1
expect_status 2 "unknown booster" --booster add4
expect_status 2 "booster without a name" --level 1 --booster
expect_status 0 "a level with boosters" --headless --frames 30 --level 1 --levels "$LEVELS" --booster add3 --booster double_bomb
expect_status 0 "play screen of a level" --headless --frames 90 --level 3 --levels "$LEVELS" --size 576x1024 \
  --screenshot "$TMP/play.png"
[ -s "$TMP/play.png" ] || { echo "FAIL: no play screen screenshot written"; fail=1; }
expect_status 0 "engine demo" --demo --headless --frames 30
expect_status 2 "unknown screen" --screen credits
expect_status 0 "splash, then the start menu" --headless --frames 150 --screen splash --screenshot "$TMP/splash.png"
[ -s "$TMP/splash.png" ] || { echo "FAIL: no splash screenshot written"; fail=1; }
expect_status 0 "start menu" --headless --frames 60 --screen menu --size 576x1024
expect_status 2 "set without a value" --set
expect_status 2 "set without =" --set Coins
expect_status 2 "set with a bad key" --set "Co ins=3"
expect_status 2 "set with a bad number" --set Coins=12x
expect_status 2 "now not a number" --now yesterday
expect_status 2 "demo with a screen" --demo --screen map
# --set runs on a private copy: the player's progress is neither made nor changed.
XDG_DATA_HOME="$TMP/fresh" expect_status 0 "map with settings" --headless --frames 30 --screen map --set AvailableLevelIndex=60 --set Coins=900 \
  --now 1773144000 --size 576x1024 --screenshot "$TMP/map.png"
[ -s "$TMP/map.png" ] || { echo "FAIL: no map screenshot written"; fail=1; }
[ ! -e "$TMP/fresh/sugarlane/settings.db" ] || { echo "FAIL: --set wrote the player's saved progress"; fail=1; }
expect_status 0 "loading screen" --headless --frames 90 --screen loading

# The host side: level events beside the saved progress, the exit question
# (headless: answered "Stay", the run goes on), the rating page through the
# desktop's opener (a recording stand-in on PATH).
expect_status 2 "bridge without a call" --bridge
expect_status 2 "bridge with an unknown call" --headless --bridge dance
expect_status 0 "exit question, headless" --headless --frames 10 --level 1 --levels "$LEVELS" --bridge exit
grep -q '"level":1,"kind":0}' "$XDG_DATA_HOME/sugarlane/events.jsonl" 2>/dev/null ||
  { echo "FAIL: no level start event in events.jsonl"; fail=1; }
mkdir -p "$TMP/bin"
printf '#!/bin/sh\necho "$@" > "%s"\n' "$TMP/opened" > "$TMP/bin/xdg-open"
chmod +x "$TMP/bin/xdg-open"
PATH="$TMP/bin:$PATH" expect_status 0 "rating page" --headless --frames 10 --level 1 --levels "$LEVELS" --bridge rate
for _ in $(seq 50); do [ -s "$TMP/opened" ] && break; sleep 0.1; done
grep -q '^https\?://' "$TMP/opened" 2>/dev/null || { echo "FAIL: the opener was not started with the rating page"; fail=1; }

expect_status 0 "headless screenshot" --headless --frames 120 --size 320x200 --seed 7 --screenshot "$TMP/demo.png"
if [ ! -s "$TMP/demo.png" ]; then
  echo "FAIL: no screenshot written"; fail=1
else
  # PNG signature, then IHDR width and height (big-endian) at bytes 16..23.
  sig=$(head -c 8 "$TMP/demo.png" | od -An -tx1 | tr -d ' \n')
  dims=$(dd if="$TMP/demo.png" bs=1 skip=16 count=8 2>/dev/null | od -An -tx1 | tr -d ' \n')
  [ "$sig" = "89504e470d0a1a0a" ] || { echo "FAIL: not a PNG ($sig)"; fail=1; }
  [ "$dims" = "00000140000000c8" ] || { echo "FAIL: PNG is not 320x200 ($dims)"; fail=1; }
fi
# --record and --replay: the replay starts from the recorded progress, on a
# scratch copy, and runs to the recorded last frame.
expect_status 2 "record without a file" --record
expect_status 2 "replay with a level" --replay "$TMP/run.jsonl" --level 3
expect_status 0 "a recorded run" --headless --frames 45 --level 3 --levels "$LEVELS" --set Coins=321 --record "$TMP/run.jsonl"
head -1 "$TMP/run.jsonl" | grep -q '"seed":[0-9]*,"now":[0-9]*,.*"level":3,.*{"key":"Coins","int":321}' ||
  { echo "FAIL: the recording's first line lacks the seed, clock, level or progress"; head -c 300 "$TMP/run.jsonl"; fail=1; }
tail -1 "$TMP/run.jsonl" | grep -qx '{"frame":45,"event":"end"}' || { echo "FAIL: the recording does not end at frame 45"; fail=1; }
expect_status 0 "its replay" --headless --replay "$TMP/run.jsonl"
grep -qx "replayed 0 events in 45 frames" "$TMP/out" || { echo "FAIL: the replay did not run the recorded frames"; cat "$TMP/out"; fail=1; }
printf 'not a journal\n' > "$TMP/bad.jsonl"
expect_status 2 "replay of a file that is no recording" --headless --replay "$TMP/bad.jsonl"
expect_status 2 "replay of a missing file" --headless --replay "$TMP/none.jsonl"

expect_status 0 "headless simulation only" --headless --frames 30
expect_status 1 "screenshot into a missing folder" --headless --frames 1 --screenshot "$TMP/no/such/dir/x.png"
exit $fail
