#!/usr/bin/env bash
# Installs Sugar Lane into a fresh root and plays it from there:
#   bash scripts/install-check.sh BUILD_DIR                  # a DESTDIR tree from cmake --install
#   bash scripts/install-check.sh BUILD_DIR PACKAGE.deb...   # the packages, installed by dpkg --root
# Then, from the installed tree only: --version, a headless run whose screenshot
# must equal the build tree's, the same stderr as the build tree's (no picture
# or file missing that the build finds), sugarlane-lab show 1, the manual pages
# through man, and the same run from a copy of the tree moved elsewhere. With
# WINDOW_CHECK=1 it also starts the game as the desktop entry says, in a window
# on a virtual X server, and saves a picture of it (needs xvfb, xdotool,
# x11-apps for xwd, python3).
set -uo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
BUILD="$(cd "$1" && pwd)"
shift
DEBS=("$@")
WORK="$(mktemp -d /tmp/sugarlane-install-check-XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
ROOT="$WORK/root"
fail=0
say() { echo "install-check: $*"; }
bad() { echo "install-check: FAIL: $*"; fail=1; }

if [ ${#DEBS[@]} -gt 0 ]; then
  mkdir -p "$ROOT/var/lib/dpkg/info" "$ROOT/var/lib/dpkg/updates"
  touch "$ROOT/var/lib/dpkg/status"
  # The root holds only this package: its dependencies are the host's libraries.
  dpkg --root="$ROOT" --force-depends --force-not-root --log=/dev/null -i "${DEBS[@]}" >"$WORK/dpkg.log" 2>&1 ||
    { cat "$WORK/dpkg.log"; bad "dpkg --root could not install ${DEBS[*]}"; exit 1; }
  for deb in "${DEBS[@]}"; do
    name=$(dpkg-deb --field "$deb" Package)
    say "installed $(basename "$deb") into a fresh root: $(dpkg --root="$ROOT" -L "$name" | wc -l) paths"
  done
else
  DESTDIR="$ROOT" cmake --install "$BUILD" --prefix /usr >"$WORK/install.log" 2>&1 ||
    { cat "$WORK/install.log"; bad "cmake --install failed"; exit 1; }
  say "cmake --install into a DESTDIR tree: $(find "$ROOT" -type f | wc -l) files"
fi
GAME="$ROOT/usr/games/sugarlane"
LAB="$ROOT/usr/games/sugarlane-lab"
for f in "$GAME" "$LAB" "$ROOT/usr/share/games/sugarlane/levels/ld.json" "$ROOT/usr/share/applications/sugarlane.desktop" \
         "$ROOT/usr/share/man/man6/sugarlane.6.gz" "$ROOT/usr/share/man/man6/sugarlane-lab.6.gz" \
         "$ROOT/usr/share/icons/hicolor/48x48/apps/sugarlane.png" "$ROOT/usr/share/icons/hicolor/scalable/apps/sugarlane.svg"; do
  [ -e "$f" ] || bad "not installed: ${f#$ROOT}"
done
[ "$fail" -eq 0 ] || exit 1
# Every generated asset and level of the build tree is in the data folder
# (the levels' proofs are the project's own checks and stay out).
DATA="$ROOT/usr/share/games/sugarlane"
{ (cd "$BUILD/assets" && find . -type f -not -path './icons/*'); (cd "$HERE/../content" && find . -type f -not -name proofs.jsonl); } |
  sort -u >"$WORK/build-files"
(cd "$DATA" && find . -type f) | sort >"$WORK/installed-files"
if [ -n "$(comm -23 "$WORK/build-files" "$WORK/installed-files")" ]; then
  bad "the build tree has files the installed data folder lacks:"; comm -23 "$WORK/build-files" "$WORK/installed-files" | head
else
  say "the data folder holds every asset and level of the build tree ($(wc -l <"$WORK/installed-files") files)"
fi

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$WORK/data"
RUN=(--headless --frames 60 --seed 3 --level 1)
cd "$WORK"  # nothing is found through the working folder
say "$("$GAME" --version) / $("$LAB" --version)"
"$BUILD/host/desktop/sugarlane" "${RUN[@]}" --screenshot "$WORK/build.png" 2>"$WORK/build.err" || bad "the build tree's game failed"
"$GAME" "${RUN[@]}" --screenshot "$WORK/installed.png" 2>"$WORK/installed.err" || bad "the installed game failed"
if cmp -s "$WORK/build.png" "$WORK/installed.png"; then
  say "installed sugarlane ${RUN[*]} --screenshot: the same picture as the build tree's ($(stat -c %s "$WORK/installed.png") bytes)"
else
  bad "the installed game's screenshot differs from the build tree's"
  [ -n "${KEEP_SHOTS:-}" ] && cp "$WORK/build.png" "$WORK/installed.png" "$KEEP_SHOTS/"
fi
if diff "$WORK/build.err" "$WORK/installed.err" >"$WORK/err.diff"; then
  say "stderr the same as the build tree's ($(wc -l <"$WORK/installed.err") lines)"
else
  bad "the installed game's stderr differs from the build tree's:"; cat "$WORK/err.diff"
fi
# Nothing is written beside the installed files.
if [ -n "$(find "$ROOT/usr" -newer "$WORK/build.png" -print -quit)" ]; then
  bad "the run wrote into the installed tree: $(find "$ROOT/usr" -newer "$WORK/build.png" | head -3)"
fi
"$LAB" show 1 >"$WORK/lab.txt" 2>"$WORK/lab.err" || bad "installed sugarlane-lab show 1 failed: $(cat "$WORK/lab.err")"
grep -q "^level 1 board 1" "$WORK/lab.txt" && say "installed sugarlane-lab show 1: $(head -1 "$WORK/lab.txt")" ||
  bad "sugarlane-lab show 1 printed no board"
"$BUILD/tools/lab/sugarlane-lab" show 1 --seed 3 --json >"$WORK/lab-build.json" 2>/dev/null
"$LAB" show 1 --seed 3 --json >"$WORK/lab-installed.json" 2>/dev/null
cmp -s "$WORK/lab-build.json" "$WORK/lab-installed.json" && say "sugarlane-lab show 1 --seed 3 --json: the same board as the build tree's" ||
  bad "the installed lab shows another board than the build tree's"

# A tree moved elsewhere still finds its data.
mkdir -p "$WORK/moved/opt" && cp -a "$ROOT/usr" "$WORK/moved/opt/sugarlane"
"$WORK/moved/opt/sugarlane/games/sugarlane" "${RUN[@]}" --screenshot "$WORK/moved.png" 2>/dev/null &&
  cmp -s "$WORK/build.png" "$WORK/moved.png" && say "the same tree moved to another folder: the same picture" ||
  bad "the moved tree does not play the same"

if command -v man >/dev/null; then
  for page in sugarlane sugarlane-lab; do
    MANPATH="$ROOT/usr/share/man" MANWIDTH=80 man 6 "$page" 2>"$WORK/man.err" | grep -q "^NAME" ||
      bad "man 6 $page does not show the page: $(cat "$WORK/man.err")"
  done
  [ "$fail" -eq 0 ] && say "man 6 sugarlane, man 6 sugarlane-lab: shown"
fi

if [ "${WINDOW_CHECK:-0}" = 1 ]; then
  DISPLAY_NUM="${DISPLAY_NUM:-:99}"
  Xvfb "$DISPLAY_NUM" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  entry="$ROOT/usr/share/applications/sugarlane.desktop"
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  # As a desktop would start it: the entry's command, found on a PATH that has the games folder.
  # SDL's dummy sound device still makes the game open every sound file it plays.
  (cd / && unset SDL_VIDEODRIVER &&
   DISPLAY="$DISPLAY_NUM" PATH="$ROOT/usr/games:$PATH" exec sh -c "$exec_line") >"$WORK/window.out" 2>"$WORK/window.err" &
  game=$!
  if DISPLAY="$DISPLAY_NUM" timeout 20 xdotool search --sync --name "^Sugar Lane$" >"$WORK/window.id"; then
    sleep 3
    wid=$(head -1 "$WORK/window.id")
    class=$(DISPLAY="$DISPLAY_NUM" xprop -id "$wid" WM_CLASS 2>/dev/null)
    DISPLAY="$DISPLAY_NUM" xwd -silent -id "$wid" >"$WORK/window.xwd" &&
      python3 "$HERE/xwd2png.py" "$WORK/window.xwd" "$WORK/window.png"
    say "started as the desktop entry says (Exec=$exec_line): window \"Sugar Lane\", ${class#*= }"
    [ -n "${WINDOW_SHOT:-}" ] && cp "$WORK/window.png" "$WINDOW_SHOT" && say "window picture: $WINDOW_SHOT"
    # Files the game does not find: none that the build tree's game finds.
    missing='missing|cannot read|unreadable|cannot open (music|effect)'
    SDL_AUDIODRIVER=dummy "$BUILD/host/desktop/sugarlane" --frames 240 2>&1 >/dev/null | grep -E "$missing" | sort >"$WORK/build-missing"
    grep -E "$missing" "$WORK/window.err" | sort >"$WORK/window-missing"
    if [ -n "$(comm -13 "$WORK/build-missing" "$WORK/window-missing")" ]; then
      bad "the installed game misses files the build tree has:"; comm -13 "$WORK/build-missing" "$WORK/window-missing"
    else
      say "the windowed game finds every file the build tree's finds ($(wc -l <"$WORK/window-missing") missing in both)"
    fi
  else
    bad "no window \"Sugar Lane\" appeared: $(cat "$WORK/window.err")"
  fi
  kill "$game" 2>/dev/null; wait "$game" 2>/dev/null
  kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null
fi

[ "$fail" -eq 0 ] && say "ok"
exit $fail
