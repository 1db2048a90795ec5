#!/bin/sh
# run-entries-bench.sh [BUILD_DIR [BASELINE_RUN_DIR]]: the launcher's start-up (exec to first
# presented frame, CPU time, peak memory) on menus of 1, 6 and 200 entries made from the demo's
# picture and captions, beside the bare Xlib floor, on a private Xvfb display under openbox.
# BASELINE_RUN_DIR is an earlier build's run folder (its autorun is taken), run in the same
# turns on the same menus, for before-and-after pairs. ENTRIES ("1 6 200") and
# AUTORUN_BENCH_RUNS (10) change the counts. Figures, not pass or fail.
set -eu
BUILD=$(cd "${1:-build/release}" && pwd)
BASELINE=${2:+$(cd "$2" && pwd)}
HERE=$(cd "$(dirname "$0")" && pwd)
ENTRIES=${ENTRIES:-1 6 200}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/autorun-entries.XXXXXX")

. "$HERE/display.sh"
cleanup() {
  stop_display
  rm -rf "$WORK"
}
trap cleanup EXIT
start_display "$BUILD/bin/e2e-helper"

size=$(od -An -tu4 -j18 -N8 "$BUILD/run/background.bmp" | awk '{ print $1, $2 }')

# make_menu DIR N: the demo's [Main] with N entries: up to eight stacked as the demo's are,
# more in eight columns that fill the picture; the demo's faces in turn.
make_menu() {
  sed -n '/^\[Main\]/,/^$/p' "$BUILD/run/menu.sfa" | sed "s/^ProgCount=.*/ProgCount=$2/" \
    >"$1/menu.sfa"
  awk -v n="$2" -v size="$size" 'BEGIN {
    split(size, wh, " ")
    split("Times New Roman,14,B,0,clYellow,0|Times New Roman,14,B,0,clWhite,0|DejaVu Sans,11,I,0,clAqua,0", faces, "|")
    columns = n <= 8 ? 1 : 8
    rows = int((n + columns - 1) / columns)
    width = columns == 1 ? 260 : int(wh[1] / columns) - 4
    height = columns == 1 ? 32 : int(wh[2] / rows) - 1
    for (i = 0; i < n; ++i) {
      face = faces[i % 3 + 1]
      if (height < 24) sub(/,1[14],/, ",7,", face)
      printf "[Prog_%d]\nX=%d\nY=%d\nWidth=%d\nHeight=%d\nButtonText=Entry &%d\n", i + 1,
        columns == 1 ? 40 : 2 + i % columns * (width + 4),
        columns == 1 ? 18 + i * 44 : int(i / columns) * (height + 1), width, height, i + 1
      printf "FontInfo=%s\nHighlightColor=clLime\nTopContourColor=clBlack\n", face
      printf "BottomContourColor=clBlack\nExePath=ReadMe.txt\n"
    }
  }' >>"$1/menu.sfa"
}

for n in $ENTRIES; do
  mkdir "$WORK/menu-$n"
  cp "$BUILD/run/autorun" "$BUILD/run/background.bmp" "$BUILD/run/autorun.ico" \
    "$BUILD/run/ReadMe.txt" "$WORK/menu-$n/"
  make_menu "$WORK/menu-$n" "$n"
  baseline=""
  if [ -n "$BASELINE" ]; then
    mkdir "$WORK/baseline-$n"
    cp "$WORK/menu-$n/"* "$WORK/baseline-$n/"
    cp "$BASELINE/autorun" "$WORK/baseline-$n/autorun"
    baseline="$WORK/baseline-$n/autorun"
  fi
  echo "== $n entries"
  AUTORUN_BENCH_LAUNCHER="$WORK/menu-$n/autorun" AUTORUN_BENCH_FLOOR="$BUILD/bin/xlib-floor" \
    AUTORUN_BENCH_BASELINE="$baseline" \
    AUTORUN_BENCH_PROBE="$BUILD/bench/process/libpresent-probe.so" AUTORUN_BENCH_SIZE="$size" \
    "$BUILD/bin/StartupBench"
  echo "load average: $(cut -d ' ' -f 1-3 /proc/loadavg)"
done
