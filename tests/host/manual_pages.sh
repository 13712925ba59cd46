#!/usr/bin/env bash
# The programs' --version and --help, and their manual pages: both programs
# print the project's version; every option the command-line parsers accept
# is in the program's --help and in its manual page; the pages render
# without a warning.
# Usage: manual_pages.sh VERSION SOURCE_DIR MAN_DIR SUGARLANE SUGARLANE_LAB
set -uo pipefail
VERSION="$1" SRC="$2" MAN="$3"
declare -A PROGRAM=([sugarlane]="$4" [sugarlane-lab]="$5")
# The sources whose command-line parsers name the options.
declare -A PARSER=([sugarlane]="$SRC/host/desktop" [sugarlane-lab]="$SRC/tools/lab")
fail=0

for name in sugarlane sugarlane-lab; do
  exe="${PROGRAM[$name]}"
  got=$("$exe" --version 2>&1); status=$?
  [ "$status" -eq 0 ] && [ "$got" = "$name $VERSION" ] ||
    { echo "FAIL: $name --version printed \"$got\" (status $status), expected \"$name $VERSION\""; fail=1; }
  help=$("$exe" --help 2>&1); status=$?
  [ "$status" -eq 0 ] || { echo "FAIL: $name --help exits $status"; fail=1; }
  page="$SRC/docs/man/$name.6"
  # The page's tagged paragraphs (the line after each .TP), hyphens unescaped.
  tags=$(awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }' "$page" | sed 's/\\-/-/g')
  options=$(cat "${PARSER[$name]}"/*.cpp | grep -o '"--[a-z][a-z-]*"' | tr -d '"' | sort -u)
  [ -n "$options" ] || { echo "FAIL: no options found in ${PARSER[$name]}/"; fail=1; }
  for option in $options; do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" <<<"$help" ||
      { echo "FAIL: $name accepts $option (${PARSER[$name]#$SRC/}/) but its --help does not name it"; fail=1; }
    grep -qE -- "$option([^a-z-]|\$)" <<<"$tags" ||
      { echo "FAIL: $name accepts $option but docs/man/$name.6 has no paragraph tagged with it"; fail=1; }
  done
  # The lab's commands, each a tagged paragraph too.
  if [ "$name" = sugarlane-lab ]; then
    for command in $(cat "${PARSER[$name]}"/*.cpp | grep -oE 'command != "[a-z]+"|argv\[1\]\) == "[a-z]+"' |
                     cut -d'"' -f2 | sort -u); do
      grep -qE "^\.[A-Z]+ $command( |\$)" <<<"$tags" ||
        { echo "FAIL: sugarlane-lab has the command $command but docs/man/$name.6 has no paragraph tagged with it"; fail=1; }
      grep -qE "(^|[^a-z-])$command([^a-z-]|\$)" <<<"$help" ||
        { echo "FAIL: sugarlane-lab has the command $command but its --help does not name it"; fail=1; }
    done
  fi
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES; do
    grep -q "^\.SH \"\?$section" "$page" || { echo "FAIL: docs/man/$name.6 has no $section section"; fail=1; }
  done
  warnings=$(zcat "$MAN/$name.6.gz" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || { echo "FAIL: docs/man/$name.6 renders with warnings:"; echo "$warnings"; fail=1; }
done
exit $fail
