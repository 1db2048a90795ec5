# Sourced by the whole-process benchmarks: wait_until, start_display HELPER, which starts a
# private Xvfb under openbox (its files in $WORK; sets XVFB_PID, WM_PID and DISPLAY) and waits
# for the window manager with HELPER (the e2e helper), and stop_display for the script's exit.
XVFB_PID=""
WM_PID=""

wait_until() {
  deadline=$(($(date +%s) + 60))
  until "$@" >/dev/null 2>&1; do
    [ "$(date +%s)" -lt "$deadline" ] || { echo "bench: timed out: $*" >&2; exit 1; }
    sleep 0.02
  done
}

start_display() {
  Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$WORK/display" 2>/dev/null &
  XVFB_PID=$!
  wait_until test -s "$WORK/display"
  DISPLAY=":$(head -n 1 "$WORK/display")"
  export DISPLAY
  wait_until xdpyinfo
  openbox --sm-disable >/dev/null 2>&1 &
  WM_PID=$!
  "$1" wm-ready
}

stop_display() {
  for pid in $WM_PID $XVFB_PID; do kill "$pid" 2>/dev/null || true; done
}
