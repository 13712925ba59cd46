#!/usr/bin/env bash
# The desktop entry and the AppStream entry validate, and the desktop entry
# starts a program that is installed and shows an icon the art generator draws.
# Usage: desktop_files.sh SOURCE_DIR BUILD_DIR SUGARLANE
set -uo pipefail
SRC="$1" BUILD="$2" GAME="$3"
ENTRY="$SRC/docs/desktop/sugarlane.desktop"
META="$BUILD/desktop/sugarlane.metainfo.xml"
fail=0

desktop-file-validate "$ENTRY" || { echo "FAIL: desktop-file-validate rejects docs/desktop/sugarlane.desktop"; fail=1; }
appstreamcli validate --no-net "$META" || { echo "FAIL: appstreamcli rejects $META"; fail=1; }
# The form with screenshots validates too, and names pictures that docs/ has.
SHOTS="$BUILD/desktop/check/sugarlane.metainfo.xml"
appstreamcli validate --no-net "$SHOTS" || { echo "FAIL: appstreamcli rejects $SHOTS"; fail=1; }
pictures=$(sed -n 's|.*<image>https://example.org/sugarlane/docs/\(.*\)</image>.*|\1|p' "$SHOTS")
[ -n "$pictures" ] || { echo "FAIL: no screenshots in $SHOTS"; fail=1; }
for picture in $pictures; do
  [ -s "$SRC/docs/$picture" ] || { echo "FAIL: the AppStream entry shows docs/$picture, which is not there"; fail=1; }
done

value() { sed -n "s/^$1=//p" "$ENTRY"; }
exec_program=$(value Exec | cut -d' ' -f1)
[ "$exec_program" = "$(basename "$GAME")" ] || { echo "FAIL: Exec=$exec_program is not the game's program"; fail=1; }
icon=$(value Icon)
for size in 48x48 64x64 128x128 256x256; do
  [ -s "$BUILD/assets/icons/hicolor/$size/apps/$icon.png" ] ||
    { echo "FAIL: Icon=$icon has no $size picture in the generated icons"; fail=1; }
done
[ -s "$BUILD/assets/icons/hicolor/scalable/apps/$icon.svg" ] || { echo "FAIL: Icon=$icon has no SVG"; fail=1; }
grep -q "<launchable type=\"desktop-id\">$(basename "$ENTRY")</launchable>" "$META" ||
  { echo "FAIL: the AppStream entry does not launch $(basename "$ENTRY")"; fail=1; }
exit $fail
