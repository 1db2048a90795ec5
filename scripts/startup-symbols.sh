#!/bin/sh
# startup-symbols.sh [BUILD_DIR]: lists the launcher's functions that run from exec to the first
# frame of the demo menu, in the order they first run, into src/startup-symbols.txt. The Linux
# link puts them side by side, so start-up maps a few 64 kB windows of the text instead of most
# of it. Run it after large changes to start-up; names it no longer finds are skipped.
# Needs valgrind and the process benchmark's probe (bench/process).
set -eu
BUILD=$(cd "${1:-build/release}" && pwd)
ROOT=$(cd "$(dirname "$0")/.." && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/autorun-symbols.XXXXXX")

. "$ROOT/bench/process/display.sh"
cleanup() {
  stop_display
  rm -rf "$WORK"
}
trap cleanup EXIT
start_display "$BUILD/bin/e2e-helper"
cp -r "$BUILD/run" "$WORK/demo"
# The probe ends the process at its first frame. What runs before it depends a little on the
# display's timing, so the list joins a few runs.
for run in 1 2 3 4; do
  (cd "$WORK/demo" && AUTORUN_PROBE_OUT="$WORK/probe" \
    LD_PRELOAD="$BUILD/bench/process/libpresent-probe.so" \
    valgrind -q --tool=callgrind --demangle=no --callgrind-out-file="$WORK/calls.$run" ./autorun)
done

# The callgrind file names each object and function once, by number, then by number alone.
{
  echo _start
  awk -v launcher="$WORK/demo/autorun" '
    FNR == 1 { split("", object); split("", name); current = "" }
    /^c?ob=/ { id = $1; sub(/^c?ob=/, "", id); if (NF > 1) object[id] = $2
               if ($0 ~ /^ob=/) current = object[id]; next }
    /^c?fn=/ { id = $1; sub(/^c?fn=/, "", id); if (NF > 1) name[id] = $2
               if ($0 ~ /^fn=/ && current == launcher) {
                 symbol = name[id]; sub(/'"'"'[0-9]+$/, "", symbol)
                 if (!(symbol in seen)) { seen[symbol] = 1; print symbol } } }
  ' "$WORK"/calls.*
  # Run natively before the first frame but not under valgrind's timing: the event loop's steps
  # and the first paint's (found from a native run's page faults: perf's
  # exceptions:page_fault_user).
  nm --defined-only "$WORK/demo/autorun" | awk '$2 ~ /[tTwW]/ && $3 ~ /12TApplication/ { print $3 }'
  cat <<'NATIVE'
_ZN11TWinControl21PrepareVisibleToPaintEv
_ZN22TSkinCustomSpeedButton14PrepareToPaintEv
_ZN7TCanvas9TextWidthESt17basic_string_viewIcSt11char_traitsIcEE
_ZNK8TControl14ScreenToClientE6TPoint
_ZN5TFontD2Ev
_ZN18TSkinCustomControl12CMMouseEnterER8TMessage
_ZN5TForm17FocusFirstControlEv
_ZNK5TForm12ClientOriginEv
_ZNK11AtspiBridge10DescriptorEv
NATIVE
} | grep -v '^(below' | awk '!seen[$0]++' >"$ROOT/src/startup-symbols.txt"
echo "$(wc -l <"$ROOT/src/startup-symbols.txt") symbols in src/startup-symbols.txt"
