#!/bin/sh
# The demo's small program: greets the person named on its command line.
#   greet.sh [--name NAME] [--times N]
# It writes the greeting, and the arguments exactly as it received them, into a new text file
# and opens that with the desktop's viewer (or prints it when there is none).
set -eu

name="friend"
times=1
arguments=""
for argument in "$@"; do
  arguments="$arguments  [$argument]
"
done
while [ $# -gt 0 ]; do
  case "$1" in
    --name) [ $# -ge 2 ] && name="$2" && shift ;;
    --times) [ $# -ge 2 ] && times="$2" && shift ;;
  esac
  shift
done
case "$times" in
  '' | *[!0-9]*) times=1 ;;
esac
[ "$times" -gt 10 ] && times=10

folder="$(mktemp -d "${TMPDIR:-/tmp}/autorun-demo.XXXXXX")"
file="$folder/greeting.txt"
{
  i=0
  while [ "$i" -lt "$times" ]; do
    printf 'Hello, %s!\n' "$name"
    i=$((i + 1))
  done
  printf '\nThe autorun demo menu started %s\n' "$0"
  printf 'in the folder %s with these arguments:\n%s' "$(pwd)" "$arguments"
} >"$file"

if command -v xdg-open >/dev/null 2>&1; then
  exec xdg-open "$file"
elif command -v gio >/dev/null 2>&1; then
  exec gio open "$file"
fi
cat "$file"
