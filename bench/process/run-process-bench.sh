#!/bin/sh
# run-process-bench.sh [BUILD_DIR]: the whole-process figures of the launcher on a private
# Xvfb display under openbox: start-up beside the bare Xlib floor and beside that floor with the
# fonts opened and the picture decoded, idle CPU over 10 s, CPU over 10 s of hovering between
# two buttons, and a soak (hover cycles and notices) that reports memory and descriptors as it
# goes. Figures, not pass or fail.
# Counts: HOVER_CYCLES (10000) and NOTICES (10000, a reading every READ_EVERY, 1000).
# STARTUP_ONLY=1 stops after the start-up; SOAK_ONLY=1 runs the soak alone. BASELINE=DIR, an
# earlier build's run folder, runs its launcher on the same menus in the same turns of the
# start-up, for before-and-after pairs.
set -eu
BUILD=$(cd "${1:-build/release}" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
HOVER_CYCLES=${HOVER_CYCLES:-10000}
NOTICES=${NOTICES:-10000}
READ_EVERY=${READ_EVERY:-1000}
SOAK_ONLY=${SOAK_ONLY:-0}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/autorun-bench.XXXXXX")
APP_PID=""

. "$HERE/display.sh"
cleanup() {
  [ -z "$APP_PID" ] || kill "$APP_PID" 2>/dev/null || true
  stop_display
  rm -rf "$WORK"
}
trap cleanup EXIT
start_display "$BUILD/bin/e2e-helper"

# The demo menu, in a copy of the run folder; the soak menu shows a notice per click.
cp -r "$BUILD/run" "$WORK/demo"
BASELINE_LAUNCHER=""
if [ -n "${BASELINE:-}" ]; then
  cp -r "$WORK/demo" "$WORK/baseline"
  cp "$BASELINE/autorun" "$WORK/baseline/autorun"
  BASELINE_LAUNCHER="$WORK/baseline/autorun"
fi
size=$(od -An -tu4 -j18 -N8 "$WORK/demo/background.bmp" | awk '{ print $1, $2 }')

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$APP_PID/stat"; }
rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$APP_PID/status"; }
descriptors() { ls "/proc/$APP_PID/fd" | wc -l; }
hz=$(getconf CLK_TCK)

start_app() {
  "$1/autorun" >/dev/null 2>&1 &
  APP_PID=$!
  wait_until xdotool search --all --onlyvisible --pid "$APP_PID" --name "^$2\$"
  WIN=$(xdotool search --all --onlyvisible --pid "$APP_PID" --name "^$2\$" | head -n 1)
  # The client area's corner on the screen (the frame excluded).
  X=$(xwininfo -id "$WIN" | sed -n 's/.*Absolute upper-left X: *//p')
  Y=$(xwininfo -id "$WIN" | sed -n 's/.*Absolute upper-left Y: *//p')
}

# moves N X1 Y1 X2 Y2 PAUSE: an xdotool command line of N round trips.
moves() {
  awk -v n="$1" -v x1="$2" -v y1="$3" -v x2="$4" -v y2="$5" -v p="$6" 'BEGIN {
    for (i = 0; i < n; ++i) printf "mousemove %d %d sleep %s mousemove %d %d sleep %s ", x1, y1, p, x2, y2, p }'
}

if [ "$SOAK_ONLY" != 1 ]; then
echo "== start-up (exec to first presented frame) and peak memory"
AUTORUN_BENCH_LAUNCHER="$WORK/demo/autorun" AUTORUN_BENCH_FLOOR="$BUILD/bin/xlib-floor" \
  AUTORUN_BENCH_FONTS_FLOOR="$BUILD/bin/xlib-floor-fonts" \
  AUTORUN_BENCH_PICTURE="$WORK/demo/background.bmp" AUTORUN_BENCH_BASELINE="$BASELINE_LAUNCHER" \
  AUTORUN_BENCH_PROBE="$BUILD/bench/process/libpresent-probe.so" AUTORUN_BENCH_SIZE="$size" \
  "$BUILD/bin/StartupBench"
echo "load average: $(cut -d ' ' -f 1-3 /proc/loadavg)"

echo "== start-up with the same picture as a JPEG face (quality 90)"
cp -r "$WORK/demo" "$WORK/demo-jpeg"
"$BUILD/bin/e2e-helper" jpeg-of-bmp "$WORK/demo/background.bmp" "$WORK/demo-jpeg/background.jpg"
sed -i 's/^Background=.*/Background=background.jpg/' "$WORK/demo-jpeg/menu.sfa"
if [ -n "$BASELINE_LAUNCHER" ]; then
  cp -r "$WORK/demo-jpeg" "$WORK/baseline-jpeg"
  cp "$BASELINE_LAUNCHER" "$WORK/baseline-jpeg/autorun"
  BASELINE_LAUNCHER="$WORK/baseline-jpeg/autorun"
fi
echo "picture files: BMP $(wc -c <"$WORK/demo/background.bmp") bytes, JPEG $(wc -c <"$WORK/demo-jpeg/background.jpg") bytes"
AUTORUN_BENCH_LAUNCHER="$WORK/demo-jpeg/autorun" AUTORUN_BENCH_FLOOR="$BUILD/bin/xlib-floor" \
  AUTORUN_BENCH_BASELINE="$BASELINE_LAUNCHER" \
  AUTORUN_BENCH_PROBE="$BUILD/bench/process/libpresent-probe.so" AUTORUN_BENCH_SIZE="$size" \
  "$BUILD/bin/StartupBench"
echo "load average: $(cut -d ' ' -f 1-3 /proc/loadavg)"
[ "${STARTUP_ONLY:-0}" = 1 ] && exit 0

echo "== idle and hover CPU (demo menu)"
start_app "$WORK/demo" "Autorun demo"
before=$(cpu_ticks)
sleep 10
after=$(cpu_ticks)
echo "idle: $(((after - before) * 1000 / hz)) ms CPU over 10 s"
# The first two demo buttons (client 40,62 and 40,106, 260 x 32).
before=$(cpu_ticks)
# shellcheck disable=SC2046
xdotool $(moves 100 $((X + 150)) $((Y + 78)) $((X + 150)) $((Y + 122)) 0.05)
after=$(cpu_ticks)
echo "hover: $(((after - before) * 1000 / hz)) ms CPU over 10 s of moving between two buttons"
"$BUILD/bin/e2e-helper" close "$WIN"
wait "$APP_PID" 2>/dev/null || true
fi

echo "== soak: $HOVER_CYCLES hover cycles and $NOTICES notices"
mkdir -p "$WORK/soak"
cp "$WORK/demo/autorun" "$WORK/demo/background.bmp" "$WORK/soak/"
: >"$WORK/soak/launches"
printf '#!/bin/sh\necho >>"%s"\n' "$WORK/soak/launches" >"$WORK/soak/nothing.sh"
chmod +x "$WORK/soak/nothing.sh"
cat >"$WORK/soak/menu.sfa" <<'MENU'
[Main]
AppName=Soak
AppTaskName=Soak notice
Background=background.bmp
ProgCount=2
[Prog_1]
X=40
Y=62
Width=260
Height=32
ButtonText=&Notice
ExePath=nothing.sh
PreRunMessage=A notice
TerminateAfterStart=0
[Prog_2]
X=40
Y=106
Width=260
Height=32
ButtonText=&Other
ExePath=nothing.sh
TerminateAfterStart=0
MENU
start_app "$WORK/soak" "Soak"
# One cycle first, so that lazily made things exist before the first reading.
xdotool mousemove $((X + 150)) $((Y + 78)) sleep 0.2 mousemove $((X + 150)) $((Y + 200)) sleep 0.2
rss0=$(rss_kb)
fd0=$(descriptors)
left=$HOVER_CYCLES
while [ "$left" -gt 0 ]; do
  batch=$((left < 500 ? left : 500))
  # shellcheck disable=SC2046
  xdotool $(moves "$batch" $((X + 150)) $((Y + 78)) $((X + 150)) $((Y + 200)) 0.002)
  left=$((left - batch))
done
rss1=$(rss_kb)
fd1=$(descriptors)
echo "hover cycles: RSS $rss0 kB -> $rss1 kB, descriptors $fd0 -> $fd1"
# Each launch after a notice adds a line to the launches file. Each key goes to the notice,
# which is given the focus first (a click on the main window while a notice is open does
# nothing but take the focus), and the count of launches says how many notices came and went.
launches() { wc -l <"$WORK/soak/launches"; }
echo "notices  RSS kB  descriptors"
echo "0  $rss1  $fd1"
next=$READ_EVERY
printed=0
while [ "$(launches)" -lt "$NOTICES" ]; do
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    # No notice found (a click while the last one closed) or one found as it closes: next.
    xdotool mousemove $((X + 150)) $((Y + 78)) click 1 sleep 0.1 search --all --onlyvisible \
      --pid "$APP_PID" --name "^Soak notice\$" windowfocus %1 key Return >/dev/null 2>&1 || true
  done
  while [ "$(launches)" -ge "$next" ]; do
    printed=$(launches)
    echo "$printed  $(rss_kb)  $(descriptors)"
    next=$((next + READ_EVERY))
  done
done
[ "$(launches)" -eq "$printed" ] || echo "$(launches)  $(rss_kb)  $(descriptors)"
