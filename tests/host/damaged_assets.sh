#!/usr/bin/env bash
# The desktop program started on damaged assets of each kind goes on: exit 0
# and exactly one line on stderr naming the fault. The program runs as an
# installed copy (its data folder beside it, as the install lays it out), so
# the data it reads is a tree of links to the built assets in which one file
# is replaced by a damaged copy.
# Usage: damaged_assets.sh SUGARLANE GENERATED_ASSETS CONTENT_DIR DATA_FROM_PROGRAM
set -uo pipefail
GAME="$1" ASSETS="$2" CONTENT="$3" DATA_REL="$4"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
export XDG_DATA_HOME="$TMP/home"
mkdir -p "$TMP/bin"
cp "$GAME" "$TMP/bin/sugarlane"
DATA="$TMP/bin/$DATA_REL"
mkdir -p "$DATA"
cp -rs "$ASSETS/." "$DATA/"
cp -rs "$CONTENT/." "$DATA/"
fail=0

damage() {  # relative-path: replace the link by a real copy to change
  rm -f "$DATA/$1"
  cp "$ASSETS/$1" "$DATA/$1"
}
mend() { rm -f "$DATA/$1"; ln -s "$ASSETS/$1" "$DATA/$1"; }

expect_one_line() {  # description pattern args...
  local what=$1 pattern=$2; shift 2
  "$TMP/bin/sugarlane" "$@" >/dev/null 2>"$TMP/err"
  local status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAIL: $what: exit $status"; cat "$TMP/err"; fail=1
  elif [ "$(wc -l <"$TMP/err")" -ne 1 ] || ! grep -q -- "$pattern" "$TMP/err"; then
    echo "FAIL: $what: expected one line on stderr matching \"$pattern\", got:"; cat "$TMP/err"; fail=1
  fi
}

# Nothing damaged: nothing said.
"$TMP/bin/sugarlane" --headless --level 7 --frames 60 >/dev/null 2>"$TMP/err" && [ ! -s "$TMP/err" ] ||
  { echo "FAIL: the undamaged copy does not run quietly:"; cat "$TMP/err"; fail=1; }

# A candy picture cut short: the board draws without it (the frame is rasterised).
PNG=pic/jewels_common/N1.png
damage "$PNG"; truncate -s 60 "$DATA/$PNG"
expect_one_line "a truncated PNG" "unreadable picture: .*N1.png" --headless --level 7 --frames 120 --screenshot "$TMP/png.png"
[ -s "$TMP/png.png" ] || { echo "FAIL: no frame written with a truncated PNG"; fail=1; }
mend "$PNG"

# The play screen's layout with a position that is a word.
LAYOUT=csbUIs/GameScene_Horz.layout.json
damage "$LAYOUT"
sed -i '0,/"position": \[[^]]*\]/s//"position": "left"/' "$DATA/$LAYOUT"
grep -q '"position": "left"' "$DATA/$LAYOUT" || { echo "FAIL: the layout was not damaged"; fail=1; }
expect_one_line "a layout with a wrong type" "GameScene_Horz.layout.json.*position" --headless --level 7 --frames 120
mend "$LAYOUT"

# The hint's sparkle as an empty file (the hint shows after some idle seconds).
PARTICLE=pic/particle/Tail_particle.plist
damage "$PARTICLE"; : >"$DATA/$PARTICLE"
expect_one_line "an empty particle file" "Tail_particle.plist: the file is empty" --headless --level 7 --frames 2400
mend "$PARTICLE"

# No font at all: fontconfig knows none.
cat >"$TMP/nofont.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>$TMP/fontcache</cachedir></fontconfig>
EOF
FONTCONFIG_FILE="$TMP/nofont.conf" expect_one_line "a missing font" "no font" --headless --level 7 --frames 120 \
  --screenshot "$TMP/font.png"
exit $fail
