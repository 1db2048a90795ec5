#!/bin/sh
# run-e2e.sh --wm openbox|none --case NAME --autorun BIN --helper BIN [--tool BIN]
#            [--demo DIR --windows-launcher EXE --wine WINE_RUN --wine-prefix DIR]
# Runs one end-to-end case against the real launcher on a private Xvfb display, with or
# without a window manager. Every menu lives in its own temporary folder beside a copy of the
# launcher; the folder is removed afterwards unless the case fails.
set -eu

WM=none
CASE=""
AUTORUN=""
HELPER=""
TOOL=""
# The stick case: the demo's run folder, autorun.exe and how Wine runs it (cmake/wine-run.sh).
DEMO=""
WINDOWS_LAUNCHER=""
WINE_RUN=""
WINE_PREFIX=""
while [ $# -gt 0 ]; do
  case "$1" in
    --wm) WM="$2"; shift 2 ;;
    --case) CASE="$2"; shift 2 ;;
    --autorun) AUTORUN="$2"; shift 2 ;;
    --helper) HELPER="$2"; shift 2 ;;
    --tool) TOOL="$2"; shift 2 ;;
    --demo) DEMO="$2"; shift 2 ;;
    --windows-launcher) WINDOWS_LAUNCHER="$2"; shift 2 ;;
    --wine) WINE_RUN="$2"; shift 2 ;;
    --wine-prefix) WINE_PREFIX="$2"; shift 2 ;;
    *) echo "run-e2e: unknown argument $1" >&2; exit 2 ;;
  esac
done
# The Windows build runs the stick case with the Linux build's programs; without them it
# is skipped.
if [ -n "$WINDOWS_LAUNCHER" ] && ! { [ -x "$AUTORUN" ] && [ -x "$HELPER" ] && [ -x "$TOOL" ]; }; then
  echo "run-e2e: skipped: the Linux build's programs are missing ($AUTORUN)" >&2
  exit 77
fi
[ -n "$CASE" ] && [ -x "$AUTORUN" ] && [ -x "$HELPER" ] || {
  echo "run-e2e: --case, --autorun and --helper are needed" >&2
  exit 2
}

HERE=$(cd "$(dirname "$0")" && pwd)
# The display the test was started on, before the private one takes its place.
OUTER_DISPLAY=${DISPLAY:-}
# How long any one wait may take; generous, since the sanitizer build and a loaded machine
# are slow. Waits end as soon as their condition holds.
TIMEOUT=${E2E_TIMEOUT:-60}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/autorun-e2e.XXXXXX")
XVFB_PID=""
WM_PID=""
LAUNCHER_PID=""
# Programs a case runs beside the launcher (a second launcher, the preview).
OTHER_PIDS=""

cleanup() {
  status=$?
  for pid in $LAUNCHER_PID $OTHER_PIDS $WM_PID $XVFB_PID; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in $LAUNCHER_PID $OTHER_PIDS $WM_PID $XVFB_PID; do
    wait "$pid" 2>/dev/null || true
  done
  if [ "$status" -eq 0 ]; then rm -rf "$WORK"; else echo "run-e2e: files kept in $WORK" >&2; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "FAIL [$CASE, wm $WM]: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then "$HELPER" shot "$WORK/failure.png" 2>/dev/null || true; fi
  for log in "$WORK"/*.log; do
    [ -s "$log" ] && { echo "--- $log"; cat "$log"; } >&2
  done
  exit 1
}

# wait_until DESCRIPTION COMMAND...: runs COMMAND until it succeeds, at most TIMEOUT seconds.
wait_until() {
  what="$1"
  shift
  deadline=$(($(date +%s) + TIMEOUT))
  until "$@" >/dev/null 2>&1; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "timed out waiting for $what"
    sleep 0.05
  done
}

start_display() {
  : >"$WORK/display"
  Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset 5>"$WORK/display" \
    >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  wait_until "the X server" test -s "$WORK/display"
  DISPLAY=":$(head -n 1 "$WORK/display")"
  export DISPLAY
  wait_until "the X server to answer" xdpyinfo
  if [ "$WM" = openbox ]; then
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    "$HELPER" wm-ready || fail "the window manager did not start"
  fi
  xdotool mousemove 0 0
}

# new_menu NAME: a folder with a copy of the launcher; prints its path.
new_menu() {
  mkdir -p "$WORK/$1"
  cp "$AUTORUN" "$WORK/$1/autorun"
  echo "$WORK/$1"
}

# record_script PATH: a program that appends its working directory and arguments to
# PATH.record, one per line.
record_script() {
  cat >"$1" <<EOF
#!/bin/sh
{ echo "cwd=\$(pwd)"; for a in "\$@"; do echo "arg=\$a"; done; echo "end"; } >>"$1.record"
EOF
  chmod +x "$1"
}

start_launcher() {
  "$1/autorun" >"$WORK/launcher.log" 2>&1 &
  LAUNCHER_PID=$!
}

launcher_running() { kill -0 "$LAUNCHER_PID" 2>/dev/null; }

# wait_exit: waits for the launcher to end; fails unless its status is 0.
wait_exit() {
  wait_until "the launcher to exit" sh -c "! kill -0 $LAUNCHER_PID"
  status=0
  wait "$LAUNCHER_PID" || status=$?
  LAUNCHER_PID=""
  [ "$status" -eq 0 ] || fail "the launcher exited with status $status"
}

# find_window NAME: the visible window of the launcher captioned exactly NAME.
find_window() {
  xdotool search --all --onlyvisible --pid "$LAUNCHER_PID" --name "^$1\$" 2>/dev/null | head -n 1 |
    grep .
}

# wait_window NAME: waits for find_window and prints the id.
wait_window() {
  wait_until "a window captioned '$1'" find_window "$1"
  find_window "$1"
}

# window_info ID: sets CX CY CW CH (client area on the screen) and FL FR FT FB (frame).
window_info() {
  info=$(xwininfo -id "$1")
  CX=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
  CY=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
  CW=$(echo "$info" | sed -n 's/^ *Width: *//p')
  CH=$(echo "$info" | sed -n 's/^ *Height: *//p')
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$extents" ] || extents="0,0,0,0"
  FL=$(echo "$extents" | cut -d, -f1)
  FR=$(echo "$extents" | cut -d, -f2)
  FT=$(echo "$extents" | cut -d, -f3)
  FB=$(echo "$extents" | cut -d, -f4)
}

# pixel X Y: the screen pixel as RRGGBB.
pixel() { "$HELPER" pixel "$1" "$2"; }

# luminance RRGGBB
luminance() {
  printf '%d\n' "$(( (0x$(echo "$1" | cut -c1-2) * 3 + 0x$(echo "$1" | cut -c3-4) * 6 + 0x$(echo "$1" | cut -c5-6)) ))"
}

# frame_is raised|sunken|flat X Y W H BACKGROUND: the one-pixel frame of a button on the
# screen, told by the top and bottom edges (a column away from the corners).
frame_is() {
  top=$(pixel $(($2 + 3)) "$3")
  bottom=$(pixel $(($2 + 3)) $(($3 + $5 - 1)))
  case "$1" in
    flat) [ "$top" = "$6" ] && [ "$bottom" = "$6" ] ;;
    raised) [ "$(luminance "$top")" -gt "$(luminance "$bottom")" ] ;;
    sunken) [ "$(luminance "$top")" -lt "$(luminance "$bottom")" ] ;;
  esac
}

focus_and_key() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  # shellcheck disable=SC2086 # one key or several, split on blanks
  xdotool key $2
}

# shellcheck source=cases.sh
. "$HERE/cases.sh"

start_display
"case_$CASE"
echo "PASS [$CASE, wm $WM]"
