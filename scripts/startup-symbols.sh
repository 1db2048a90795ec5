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
XVFB_PID=""
WM_PID=""
cleanup() {
  for pid in $WM_PID $XVFB_PID; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

. "$ROOT/bench/process/display.sh"
start_display "$BUILD/bin/e2e-helper"
cp -r "$BUILD/run" "$WORK/demo"
# The probe ends the process at its first frame.
(cd "$WORK/demo" && AUTORUN_PROBE_OUT="$WORK/probe" \
  LD_PRELOAD="$BUILD/bench/process/libpresent-probe.so" \
  valgrind -q --tool=callgrind --demangle=no --callgrind-out-file="$WORK/calls" ./autorun)

# The callgrind file names each object and function once, by number, then by number alone.
{
  echo _start
  awk -v launcher="$WORK/demo/autorun" '
    /^c?ob=/ { id = $1; sub(/^c?ob=/, "", id); if (NF > 1) object[id] = $2
               if ($0 ~ /^ob=/) current = object[id]; next }
    /^c?fn=/ { id = $1; sub(/^c?fn=/, "", id); if (NF > 1) name[id] = $2
               if ($0 ~ /^fn=/ && current == launcher) {
                 symbol = name[id]; sub(/'"'"'[0-9]+$/, "", symbol)
                 if (!(symbol in seen)) { seen[symbol] = 1; print symbol } } }
  ' "$WORK/calls"
  # Run at start-up on a real display but not always under valgrind's timing.
  echo '_ZNSt17_Function_handlerIFvvEZN12TApplication8DispatchERK5EventEUlvE_E10_M_managerERSt9_Any_dataRKS7_St18_Manager_operation'
} | grep -v '^(below' | awk '!seen[$0]++' >"$ROOT/src/startup-symbols.txt"
echo "$(wc -l <"$ROOT/src/startup-symbols.txt") symbols in src/startup-symbols.txt"
