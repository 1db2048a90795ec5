#!/bin/sh
# run-wine-bench.sh [LINUX_BUILD] [WINDOWS_BUILD]: autorun.exe's start-up under Wine beside the
# bare Win32 floor (win32-floor.exe: the same bitmap read, a fixed window, the picture and six
# TrueType captions painted), on a private Xvfb under openbox with one persistent Wine
# server. Time from exec to the window's first painted pixel, read from the X server by
# pixel-watch (the Linux build's), interleaved runs; medians, the ratio, and the cost per entry
# from menus of 6 and 40 entries. Figures, not pass or fail. RUNS (9). BEFORE=another
# autorun.exe (an earlier build) runs the 6-entry menu too, interleaved, for a before-and-after.
set -eu
LINUX=$(cd "${1:-build/release}" && pwd)
WINDOWS=$(cd "${2:-build/windows}" && pwd)
RUNS=${RUNS:-9}
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/autorun-wine-bench.XXXXXX")
export WINEPREFIX="$WINDOWS/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
server=$(command -v wineserver64 || echo /usr/lib/wine/wineserver64)
[ -x "$server" ] || server=$(command -v wineserver || echo /usr/lib/wine/wineserver)

. "$HERE/display.sh"
cleanup() {
  "$server" -k 2>/dev/null || true
  stop_display
  rm -rf "$WORK"
}
trap cleanup EXIT
start_display "$LINUX/bin/e2e-helper"

# A 640 x 480 picture of one colour nothing else on the screen has; entries in a grid at the
# left, away from the pixel watched at the screen's centre.
colour=1a2b3c
python3 - "$WORK/face.bmp" <<'PY'
import struct, sys
w, h = 640, 480
row = bytes([0x3c, 0x2b, 0x1a]) * w
pad = (-len(row)) % 4
pixels = (row + b"\0" * pad) * h
header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
open(sys.argv[1], "wb").write(header + info + pixels)
PY
menu() {
  mkdir -p "$WORK/$1"
  cp "$WORK/face.bmp" "$WORK/$1/face.bmp"
  cp "$WINDOWS/bin/autorun.exe" "$WORK/$1/autorun.exe"
  {
    printf '[Main]\r\nBackground=face.bmp\r\nAppName=Bench\r\nProgCount=%s\r\n' "$2"
    i=1
    while [ "$i" -le "$2" ]; do
      printf '[Prog_%s]\r\nX=%s\r\nY=%s\r\nWidth=90\r\nHeight=20\r\n' "$i" \
        $((10 + (i - 1) / 20 * 100)) $((10 + (i - 1) % 20 * 22))
      printf 'ButtonText=Install the program\r\nFontInfo=Arial,8,B,0,clWhite,0\r\nExePath=x.txt\r\n'
      i=$((i + 1))
    done
  } >"$WORK/$1/menu.sfa"
}
menu six 6
menu forty 40
if [ -n "${BEFORE:-}" ]; then
  menu before 6
  cp "$BEFORE" "$WORK/before/autorun.exe"
fi
x=$(($(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1] }') / 2 + 100))
y=$(($(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[2] }') / 2 + 60))

"$server" -p
# A killed run's window can outlive its process by a moment on a busy machine: wait for the
# X server to take it down rather than fail the next run.
watch() {
  tries=0
  while ! "$LINUX/bin/pixel-watch" "$x" "$y" "$colour" 20000 "$wine" "$@" 2>"$WORK/watch-error"; do
    grep -q "already on the screen" "$WORK/watch-error" && [ "$tries" -lt 100 ] ||
      { cat "$WORK/watch-error" >&2; return 1; }
    tries=$((tries + 1))
    sleep 0.05
  done
}
floor() { watch "$WINDOWS/bin/win32-floor.exe" "$WORK/face.bmp" 6; }
launcher() { watch "$WORK/$1/autorun.exe"; }

# Warm the server and the file cache; the first run of each is not counted.
floor >/dev/null; launcher six >/dev/null; launcher forty >/dev/null
[ -z "${BEFORE:-}" ] || launcher before >/dev/null
mkdir "$WORK/times"
run=0
while [ "$run" -lt "$RUNS" ]; do
  floor >>"$WORK/times/floor"
  launcher six >>"$WORK/times/six"
  launcher forty >>"$WORK/times/forty"
  [ -z "${BEFORE:-}" ] || launcher before >>"$WORK/times/before"
  run=$((run + 1))
done

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
f=$(median "$WORK/times/floor"); s=$(median "$WORK/times/six"); t=$(median "$WORK/times/forty")
echo "== Windows start-up under Wine (exec to the first painted pixel), median of $RUNS interleaved"
echo "win32 floor          $f ms"
echo "launcher, 6 entries  $s ms"
echo "launcher, 40 entries $t ms"
[ -z "${BEFORE:-}" ] || echo "before, 6 entries    $(median "$WORK/times/before") ms"
awk -v f="$f" -v s="$s" -v t="$t" 'BEGIN {
  printf "ratio to the floor (6 entries): %.2f (aim <= 1.25)\n", s / f
  printf "per entry: %.2f ms (aim < 1)\n", (t - s) / 34 }'
echo "load average: $(cut -d ' ' -f 1-3 /proc/loadavg)"
