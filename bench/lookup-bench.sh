#!/bin/sh
# usage: bench/lookup-bench.sh BUILD_DIR [ENTRIES] [NEIGHBOURS]
# Times `autorun-tool list` and `autorun-tool check` on a menu of ENTRIES (65536) entries
# whose programs are all missing, once alone in its folder and once beside NEIGHBOURS (5000)
# other files, where each missing name is looked for without regard to case. Prints wall
# seconds and peak memory of each run.
set -eu
tool="$(cd "$1" && pwd)/bin/autorun-tool"
entries="${2:-65536}"
neighbours="${3:-5000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

make_menu() {
  awk -v n="$entries" 'BEGIN {
    printf "[Main]\nProgCount=%d\n", n
    for (i = 1; i <= n; i++)
      printf "[Prog_%d]\nX=0\nY=0\nWidth=10\nHeight=10\nButtonText=E%d\nExePath=Missing%d.exe\n", i, i, i
  }' > "$1/menu.sfa"
}

measure() {
  label="$1"
  shift
  /usr/bin/time -f "%e s %M kB" -o "$work/time" "$@" > /dev/null 2>&1 || true
  printf '%-28s %s\n' "$label" "$(cat "$work/time")"
}

mkdir "$work/quiet" "$work/crowded"
make_menu "$work/quiet"
make_menu "$work/crowded"
i=0
while [ "$i" -lt "$neighbours" ]; do
  : > "$work/crowded/neighbour$i.dat"
  i=$((i + 1))
done
echo "$entries entries with missing programs"
for place in quiet crowded; do
  measure "list, $place" "$tool" list "$work/$place"
  measure "check, $place" "$tool" check "$work/$place"
done
