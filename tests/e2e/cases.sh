# The end-to-end cases, one function each, sourced by run-e2e.sh. Every case builds its menu
# in a folder of its own; pictures are one plain colour so that button frames stand out.

BACK=336699

# write_main DIR APPNAME TASKNAME BACKGROUND PROGCOUNT [MENUFILE]
write_main() {
  cat >"$1/${6:-menu.sfa}" <<EOF
[Main]
AppName=$2
AppTaskName=$3
Background=$4
ProgCount=$5
EOF
}

# write_entry DIR INDEX X Y W H TEXT EXEPATH [KEY=VALUE LINES...] (to $MENU_FILE or menu.sfa).
# The extra lines come first: the first of two equal keys is the one read.
write_entry() {
  file="$1/${MENU_FILE:-menu.sfa}"
  printf '[Prog_%s]\n' "$2" >>"$file"
  entry="X=$3|Y=$4|Width=$5|Height=$6|ButtonText=$7|ExePath=$8"
  shift 8
  for line in "$@"; do printf '%s\n' "$line" >>"$file"; done
  printf '%s\n' "$entry" | tr '|' '\n' >>"$file"
  printf '%s\n' "FontInfo=DejaVu Sans,11,B,0,clYellow,0" >>"$file"
}

# A menu of two buttons over a 400 x 300 picture; the first starts tools/rec.sh with
# ARGS and stays open when STAY is 0.
two_button_menu() {
  dir=$(new_menu "$1")
  "$HELPER" bmp "$dir/back.bmp" 400 300 "$BACK"
  mkdir -p "$dir/tools"
  record_script "$dir/tools/rec.sh"
  write_main "$dir" "Test Menu" "Test Task" back.bmp 2
  write_entry "$dir" 1 40 60 200 30 "&Start" "tools/rec.sh" "ExeCommandLine=${2:-}" \
    "TerminateAfterStart=${3:-1}"
  write_entry "$dir" 2 40 120 200 30 "&Other" "tools/rec.sh" "TerminateAfterStart=0"
  echo "$dir"
}

# client_point WINDOW X Y: sets SX SY, the screen point of client point X, Y.
client_point() {
  window_info "$1"
  SX=$((CX + $2))
  SY=$((CY + $3))
}

click_at() { xdotool mousemove "$1" "$2" click 1; }

case_window() {
  dir=$(two_button_menu window)
  start_launcher "$dir"
  win=$(wait_window "Test Menu")
  window_info "$win"
  outer_w=$((CW + FL + FR))
  outer_h=$((CH + FT + FB))
  [ "$outer_w" -eq 400 ] && [ "$outer_h" -eq 300 ] ||
    fail "outer size ${outer_w}x$outer_h, not the picture's 400x300"
  left=$((CX - FL))
  top=$((CY - FT))
  [ "$left" -eq $(((1024 - 400) / 2)) ] && [ "$top" -eq $(((768 - 300) / 2)) ] ||
    fail "window at $left,$top, not centred"
  icon_name=$(xprop -id "$win" _NET_WM_ICON_NAME WM_ICON_NAME | grep -v 'not found' | head -n 1)
  case "$icon_name" in *'"Test Task"'*) ;; *) fail "icon name: $icon_name" ;; esac

  # Each button at its place: flat at rest, raised under the mouse, sunken while pressed.
  for y in 60 120; do
    client_point "$win" 40 "$y"
    wait_until "a flat button at 40,$y" frame_is flat "$SX" "$SY" 200 30 "$BACK"
    xdotool mousemove $((SX + 100)) $((SY + 15))
    wait_until "a raised frame at 40,$y" frame_is raised "$SX" "$SY" 200 30 "$BACK"
    xdotool mousemove $((SX + 100)) $((SY + 45))
    wait_until "the frame at 40,$y to go" frame_is flat "$SX" "$SY" 200 30 "$BACK"
  done
  client_point "$win" 40 60
  xdotool mousemove $((SX + 100)) $((SY + 15)) mousedown 1
  wait_until "a sunken frame" frame_is sunken "$SX" "$SY" 200 30 "$BACK"
  "$HELPER" shot "$WORK/pressed.png"
  # Released away from the button: no click.
  xdotool mousemove $((SX + 100)) $((SY + 200)) mouseup 1
  wait_until "the frame to go after the release" frame_is flat "$SX" "$SY" 200 30 "$BACK"
  [ ! -e "$dir/tools/rec.sh.record" ] || fail "a release away from the button launched"

  "$HELPER" close "$win"
  wait_exit
}

# window_at_density DPI NAME WIDTH HEIGHT: the two-button menu shown on a screen of DPI pixels
# per inch; fails unless the window's outer size is WIDTH x HEIGHT. Sets WIN and DIR.
window_at_density() {
  "$HELPER" resources "Xft.dpi: $1"
  DIR=$(two_button_menu "$2" "first" 1)
  start_launcher "$DIR"
  WIN=$(wait_window "Test Menu")
  window_info "$WIN"
  [ $((CW + FL + FR)) -eq "$3" ] && [ $((CH + FT + FB)) -eq "$4" ] ||
    fail "at $1: outer size $((CW + FL + FR))x$((CH + FT + FB)), not $3x$4"
}

# On a screen of 192 pixels per inch the window is twice the picture, and the buttons twice
# their menu places; at 120 nothing but the captions changes.
case_high_density() {
  window_at_density 120 density120 400 300
  "$HELPER" close "$WIN"
  wait_exit

  window_at_density 192 density192 800 600
  # The second entry (40,120 200x30 in the menu) at 80,240 400x60: raised under the mouse.
  client_point "$WIN" 80 240
  xdotool mousemove $((SX + 200)) $((SY + 30))
  wait_until "a raised frame at the scaled place" frame_is raised "$SX" "$SY" 400 60 "$BACK"
  "$HELPER" shot "$WORK/hot192.png"
  # Where the second entry is in the menu's own pixels lies the scaled first entry: the click
  # at the scaled place starts the second (no arguments, stays open).
  click_at $((SX + 200)) $((SY + 30))
  wait_until "the second entry's launch" grep -q '^end$' "$DIR/tools/rec.sh.record"
  ! grep -q '^arg=' "$DIR/tools/rec.sh.record" || fail "the first entry was launched"
  launcher_running || fail "the launcher closed: the first entry was clicked"
  "$HELPER" close "$WIN"
  wait_exit
}

case_launch() {
  dir=$(two_button_menu launch 'one "two words" three\"quoted\" C:\dir\ "x\\"')
  start_launcher "$dir"
  win=$(wait_window "Test Menu")
  client_point "$win" 140 75
  click_at "$SX" "$SY"
  wait_exit
  wait_until "the launched program's record" grep -q '^end$' "$dir/tools/rec.sh.record"
  expected=$(printf 'cwd=%s\narg=one\narg=two words\narg=three"quoted"\narg=C:\\dir\\\narg=x\\\nend' \
    "$(cd "$dir/tools" && pwd -P)")
  actual=$(cat "$dir/tools/rec.sh.record")
  [ "$actual" = "$expected" ] || fail "recorded
$actual
expected
$expected"
}

# A press dragged off the window and released there: the button is up again, raised (not
# sunken) when the pointer comes back, and the next click is a click.
case_drag_off() {
  dir=$(two_button_menu drag_off "" 0)
  start_launcher "$dir"
  win=$(wait_window "Test Menu")
  client_point "$win" 40 120
  xdotool mousemove $((SX + 100)) $((SY + 15)) mousedown 1
  wait_until "a sunken frame" frame_is sunken "$SX" "$SY" 200 30 "$BACK"
  xdotool mousemove 1000 740 mouseup 1
  wait_until "the frame to go after the release" frame_is flat "$SX" "$SY" 200 30 "$BACK"
  xdotool mousemove $((SX + 100)) $((SY + 15))
  wait_until "a raised frame back over the button" frame_is raised "$SX" "$SY" 200 30 "$BACK"
  [ ! -e "$dir/tools/rec.sh.record" ] || fail "a release off the window launched"
  client_point "$win" 140 75
  click_at "$SX" "$SY"
  wait_until "the first entry's launch" grep -q '^end$' "$dir/tools/rec.sh.record"
  "$HELPER" close "$win"
  wait_exit
}

case_stay_open() {
  dir=$(two_button_menu stay "again" 0)
  start_launcher "$dir"
  win=$(wait_window "Test Menu")
  client_point "$win" 140 75
  click_at "$SX" "$SY"
  wait_until "the first launch" grep -c '^end$' "$dir/tools/rec.sh.record"
  launcher_running || fail "the launcher closed after a TerminateAfterStart=0 launch"
  xdotool mousemove $((SX + 150)) $((SY + 150))
  click_at "$SX" "$SY"
  wait_until "the second launch" sh -c "[ \$(grep -c '^end\$' '$dir/tools/rec.sh.record') -eq 2 ]"
  launcher_running || fail "the launcher closed after the second launch"
  "$HELPER" close "$win"
  wait_exit
}

# A rest on a button with a Hint shows the tooltip below the pointer, in light yellow; leaving
# the button takes it away.
case_hint() {
  dir=$(new_menu hint)
  "$HELPER" bmp "$dir/back.bmp" 400 300 "$BACK"
  write_main "$dir" "Test Menu" "Test Task" back.bmp 1
  write_entry "$dir" 1 40 60 200 30 "Start" "none.txt" "Hint=Starts the test" \
    "TerminateAfterStart=0"
  start_launcher "$dir"
  win=$(wait_window "Test Menu")
  client_point "$win" 140 75
  xdotool mousemove "$SX" "$SY"
  # Inside the tooltip's frame: 20 pixels below the pointer, then the frame and the padding.
  tx=$((SX + 2))
  ty=$((SY + 22))
  wait_until "the tooltip below the pointer" sh -c "[ \$('$HELPER' pixel $tx $ty) = FFFFE1 ]"
  client_point "$win" 300 250
  xdotool mousemove "$SX" "$SY"
  wait_until "the tooltip to go" sh -c "[ \$('$HELPER' pixel $tx $ty) != FFFFE1 ]"
  "$HELPER" close "$win"
  wait_exit
}

case_notices() {
  dir=$(new_menu notices)
  "$HELPER" bmp "$dir/back.bmp" 400 300 "$BACK"
  record_script "$dir/rec.sh"
  write_main "$dir" "Main Caption" "Notice Title" back.bmp 1
  write_entry "$dir" 1 40 60 200 30 "Go" "rec.sh" "PreRunMessage=Before the start" \
    "AfterRunMessage=After the start"
  start_launcher "$dir"
  win=$(wait_window "Main Caption")
  client_point "$win" 140 75
  click_at "$SX" "$SY"
  notice=$(wait_window "Notice Title")
  [ ! -e "$dir/rec.sh.record" ] || fail "launched before the first notice closed"
  "$HELPER" shot "$WORK/notice.png"
  notice_is_a_dialog_of "$notice" "$win"
  focus_and_key "$notice" Return
  wait_until "the launch after the first notice" grep -q '^end$' "$dir/rec.sh.record"
  notice=$(wait_window "Notice Title")
  launcher_running || fail "the launcher ended before the second notice"
  focus_and_key "$notice" Escape
  wait_exit
}

# notice_is_a_dialog_of NOTICE MAIN: transient for the main window, off the task bar, centred
# on the screen (within the frame the window manager adds after placing it), and the main
# window the one entry that the task bar may show.
notice_is_a_dialog_of() {
  xprop -id "$1" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$2")" ||
    fail "notice not transient for the main window: $(xprop -id "$1" WM_TRANSIENT_FOR)"
  xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
    fail "notice on the task bar: $(xprop -id "$1" _NET_WM_STATE)"
  ! xprop -id "$2" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
    fail "main window off the task bar"
  window_info "$1"
  left=$((CX - FL))
  top=$((CY - FT))
  outer_w=$((CW + FL + FR))
  outer_h=$((CH + FT + FB))
  dx=$((left - (1024 - outer_w) / 2))
  dy=$((top - (768 - outer_h) / 2))
  [ "${dx#-}" -le $((FL + FR)) ] && [ "${dy#-}" -le $((FT + FB)) ] ||
    fail "notice ${outer_w}x$outer_h at $left,$top, not centred"
}

case_accelerator() {
  dir=$(two_button_menu accelerator "key")
  start_launcher "$dir"
  win=$(wait_window "Test Menu")
  focus_and_key "$win" s
  wait_exit
  wait_until "the launch by key" grep -q '^arg=key$' "$dir/tools/rec.sh.record"
}

# Tab moves the focus from the first entry to the second, Enter clicks that one alone.
case_keyboard() {
  dir=$(two_button_menu keyboard "first")
  start_launcher "$dir"
  win=$(wait_window "Test Menu")
  focus_and_key "$win" "Tab Return"
  wait_until "the launch by Tab and Enter" grep -q '^end$' "$dir/tools/rec.sh.record"
  ! grep -q '^arg=first$' "$dir/tools/rec.sh.record" || fail "Enter clicked the first entry"
  launcher_running || fail "the second entry, which stays open, closed the launcher"
  "$HELPER" close "$win"
  wait_exit
}

case_missing_background() {
  dir=$(new_menu missing)
  write_main "$dir" "Never Shown" "Task" nothere.bmp 0
  start_launcher "$dir"
  # The caption is the title taken from the executable's name.
  box=$(wait_window "autorun")
  "$HELPER" shot "$WORK/error-box.png"
  ! find_window "Never Shown" >/dev/null || fail "the main window showed despite the error"
  focus_and_key "$box" Return
  wait_exit
  # The box's text is drawn, not readable from outside; the launcher repeats it on stderr.
  grep -qxF "Cannot open file $dir/nothere.bmp." "$WORK/launcher.log" ||
    fail "error text: $(cat "$WORK/launcher.log")"
  if [ -n "$TOOL" ]; then
    status=0
    "$TOOL" render "$dir" "$WORK/missing.png" 2>"$WORK/render.err" || status=$?
    [ "$status" -eq 1 ] || fail "render gave status $status"
    grep -qx "Cannot open file $dir/nothere.bmp." "$WORK/render.err" ||
      fail "render said: $(cat "$WORK/render.err")"
  fi
}

# An icon whose header passes but which holds no image: one error box captioned with the
# menu's title, no main window, exit status 0.
case_broken_icon() {
  dir=$(new_menu broken-icon)
  "$HELPER" bmp "$dir/back.bmp" 400 300 "$BACK"
  printf '\000\000\001\000\000\000' >"$dir/bad.ico"
  write_main "$dir" "Never Shown" "Icon Task" back.bmp 0
  printf 'Icon=bad.ico\n' >>"$dir/menu.sfa"
  start_launcher "$dir"
  box=$(wait_window "Icon Task")
  ! find_window "Never Shown" >/dev/null || fail "the main window showed despite the error"
  focus_and_key "$box" Return
  wait_exit
  [ "$(grep -cxF "Out of system resources." "$WORK/launcher.log")" -eq 1 ] ||
    fail "error report: $(cat "$WORK/launcher.log")"
}

case_case_insensitive() {
  dir=$(new_menu anycase)
  "$HELPER" bmp "$dir/back.bmp" 400 300 "$BACK"
  mkdir -p "$dir/setup"
  record_script "$dir/setup/tool.sh"
  write_main "$dir" "Disc Menu" "Disc" BACK.BMP 1 MENU.SFA
  MENU_FILE=MENU.SFA write_entry "$dir" 1 40 60 200 30 "Setup" 'Setup\Tool.sh' \
    "ExeCommandLine=--now"
  start_launcher "$dir"
  win=$(wait_window "Disc Menu")
  client_point "$win" 140 75
  click_at "$SX" "$SY"
  wait_exit
  wait_until "the launch" grep -q '^end$' "$dir/setup/tool.sh.record"
  grep -qx "cwd=$(cd "$dir/setup" && pwd -P)" "$dir/setup/tool.sh.record" ||
    fail "working directory: $(head -n 1 "$dir/setup/tool.sh.record")"
  grep -qx "arg=--now" "$dir/setup/tool.sh.record" || fail "arguments lost"
}

case_empty_background() {
  dir=$(new_menu empty)
  : >"$dir/empty.bmp"
  write_main "$dir" "Plain Window" "Plain" empty.bmp 0
  start_launcher "$dir"
  win=$(wait_window "Plain Window")
  window_info "$win"
  if [ "$CW" -gt 0 ] && [ "$CH" -gt 0 ]; then
    wait_until "one plain colour" sh -c "[ \$('$HELPER' colours $CX $CY $CW $CH) -eq 1 ]"
  fi
  "$HELPER" close "$win"
  wait_exit
}

case_caption_codepage() {
  dir=$(new_menu codepage)
  "$HELPER" bmp "$dir/back.bmp" 200 100 "$BACK"
  printf '[Main]\nAppName=Caf\351 menu\nAppTaskName=Men\374\nBackground=back.bmp\n' \
    >"$dir/menu.sfa"
  start_launcher "$dir"
  # Found by the ASCII part of the name: matching reads the legacy name property.
  win=$(wait_window "Caf.* menu")
  name=$(xprop -id "$win" _NET_WM_NAME)
  case "$name" in *'"Café menu"'* | *'"Caf\303\251 menu"'*) ;; *) fail "caption: $name" ;; esac
  "$HELPER" close "$win"
  wait_exit
}

case_extreme_positions() {
  dir=$(new_menu positions)
  "$HELPER" bmp "$dir/back.bmp" 400 300 "$BACK"
  record_script "$dir/rec.sh"
  write_main "$dir" "Extreme Menu" "Extreme" back.bmp 4
  write_entry "$dir" 1 -2147483648 -2147483648 2147483647 2147483647 "Far" rec.sh \
    "ExeCommandLine=far"
  write_entry "$dir" 2 2147483647 2147483647 2147483647 2147483647 "Out" rec.sh \
    "ExeCommandLine=out"
  write_entry "$dir" 3 10 10 -2147483648 -2147483648 "Negative" rec.sh \
    "ExeCommandLine=negative"
  write_entry "$dir" 4 0 0 2147483647 2147483647 "Everywhere" rec.sh \
    "ExeCommandLine=everywhere"
  start_launcher "$dir"
  win=$(wait_window "Extreme Menu")
  client_point "$win" 100 100
  click_at "$SX" "$SY"
  wait_exit
  wait_until "the launch" grep -q '^end$' "$dir/rec.sh.record"
  grep -qx "arg=everywhere" "$dir/rec.sh.record" || fail "$(cat "$dir/rec.sh.record")"
}

case_extreme_fonts() {
  dir=$(new_menu fonts)
  "$HELPER" bmp "$dir/back.bmp" 400 300 "$BACK"
  write_main "$dir" "Font Menu" "Fonts" back.bmp 4
  write_entry "$dir" 1 10 10 380 60 "Size zero" rec.sh "FontInfo=DejaVu Sans,0,B,0,clYellow,0"
  write_entry "$dir" 2 10 80 380 60 "Size one" rec.sh "FontInfo=DejaVu Sans,1,B,0,clYellow,0"
  write_entry "$dir" 3 10 150 380 60 "Huge" rec.sh "FontInfo=DejaVu Sans,100000,B,0,clYellow,0"
  write_entry "$dir" 4 10 220 380 60 "Huge negative" rec.sh \
    "FontInfo=DejaVu Sans,-100000,,0,clYellow,0"
  start_launcher "$dir"
  win=$(wait_window "Font Menu")
  client_point "$win" 100 180
  xdotool mousemove "$SX" "$SY"
  client_point "$win" 100 40
  xdotool mousemove "$SX" "$SY"
  launcher_running || fail "the launcher ended"
  "$HELPER" close "$win"
  wait_exit
}

case_long_captions() {
  dir=$(new_menu captions)
  "$HELPER" bmp "$dir/back.bmp" 400 300 "$BACK"
  record_script "$dir/rec.sh"
  long=$(awk 'BEGIN { for (i = 0; i < 2047; ++i) printf "%c", (i % 9 == 8) ? " " : "W" }')
  write_main "$dir" "$long" "$long" back.bmp 1
  write_entry "$dir" 1 10 10 380 280 "$long" rec.sh "PreRunMessage=$long"
  start_launcher "$dir"
  wait_until "the window" sh -c "xdotool search --onlyvisible --pid $LAUNCHER_PID >/dev/null"
  win=$(xdotool search --onlyvisible --pid "$LAUNCHER_PID" | head -n 1)
  name=$(xprop -id "$win" _NET_WM_NAME | sed 's/.*= "//; s/"$//')
  [ "${#name}" -eq 2047 ] || fail "caption of ${#name} characters"
  client_point "$win" 200 150
  click_at "$SX" "$SY"
  wait_until "the notice" sh -c "[ \$(xdotool search --onlyvisible --pid $LAUNCHER_PID | wc -l) -ge 2 ]"
  notice=$(xdotool search --onlyvisible --pid "$LAUNCHER_PID" | grep -v "^$win\$" | head -n 1)
  focus_and_key "$notice" Escape
  wait_exit
}

case_many_entries() {
  dir=$(new_menu many)
  "$HELPER" bmp "$dir/back.bmp" 400 300 "$BACK"
  record_script "$dir/rec.sh"
  write_main "$dir" "Many Menu" "Many" back.bmp 65536
  awk 'BEGIN {
    for (i = 1; i <= 65536; ++i)
      printf "[Prog_%d]\nX=%d\nY=%d\nWidth=18\nHeight=18\nButtonText=%d\nExePath=rec.sh\nExeCommandLine=%d\n",
        i, (i - 1) % 20 * 20, int((i - 1) / 20) % 15 * 20, i, i
  }' >>"$dir/menu.sfa"
  TIMEOUT=$((TIMEOUT * 5))
  start_launcher "$dir"
  win=$(wait_window "Many Menu")
  # The last entry drawn at a place is on top and takes the click.
  client_point "$win" 9 9
  click_at "$SX" "$SY"
  wait_exit
  wait_until "the launch" grep -q '^end$' "$dir/rec.sh.record"
  grep -qx "arg=65401" "$dir/rec.sh.record" || fail "$(cat "$dir/rec.sh.record")"
}

case_huge_picture() {
  dir=$(new_menu huge)
  "$HELPER" bmp-header "$dir/huge.bmp" 20000 20000
  write_main "$dir" "Never Shown" "Huge Task" huge.bmp 0
  start_launcher "$dir"
  box=$(wait_window "autorun")
  ! find_window "Never Shown" >/dev/null || fail "the main window showed despite the error"
  focus_and_key "$box" Return
  wait_exit
}

# One entry for both systems: the Linux keys take the place of the plain ones here, and an
# entry left out on Linux has no button (its letter and a click at its place start nothing;
# it would also end the launcher).
case_per_system() {
  dir=$(new_menu per-system)
  "$HELPER" bmp "$dir/back.bmp" 400 300 "$BACK"
  mkdir -p "$dir/tools"
  record_script "$dir/tools/setup.sh"
  record_script "$dir/hidden.sh"
  printf 'MZ' >"$dir/setup.exe"
  write_main "$dir" "Both Systems" "Both" back.bmp 2
  write_entry "$dir" 1 40 60 200 30 "&Hidden" hidden.sh "Visible.Linux=0" "Visible.Windows=1"
  write_entry "$dir" 2 40 120 200 30 "&Setup" setup.exe "ExePath.Linux=tools/setup.sh" \
    "ExeCommandLine=/S" "ExeCommandLine.Linux=--now"
  start_launcher "$dir"
  win=$(wait_window "Both Systems")
  client_point "$win" 40 60
  hidden_x=$SX
  hidden_y=$SY
  focus_and_key "$win" h
  click_at $((hidden_x + 100)) $((hidden_y + 15))
  client_point "$win" 40 120
  xdotool mousemove $((SX + 100)) $((SY + 15))
  wait_until "a raised frame on the shown button" frame_is raised "$SX" "$SY" 200 30 "$BACK"
  frame_is flat "$hidden_x" "$hidden_y" 200 30 "$BACK" || fail "a frame where no button is"
  click_at $((SX + 100)) $((SY + 15))
  wait_exit
  wait_until "the launch" grep -q '^end$' "$dir/tools/setup.sh.record"
  [ "$(grep '^arg=' "$dir/tools/setup.sh.record")" = "arg=--now" ] ||
    fail "recorded $(cat "$dir/tools/setup.sh.record")"
  [ ! -e "$dir/hidden.sh.record" ] || fail "the hidden entry started"
}

# A reader whose first language is German: the German window title and caption (its & key is
# German too), and the German document opens.
case_language() {
  dir=$(new_menu language)
  "$HELPER" bmp "$dir/back.bmp" 400 300 "$BACK"
  mkdir -p "$dir/docs"
  record_script "$dir/docs/manual.sh"
  record_script "$dir/docs/handbuch.sh"
  write_main "$dir" "Manual" "Manual" back.bmp 1
  printf 'AppName.de=Handbuch\n' >>"$dir/menu.sfa"
  write_entry "$dir" 1 40 60 200 30 "&Manual" docs/manual.sh "ButtonText.de=&Handbuch" \
    "ExePath.de=docs/handbuch.sh"
  LANGUAGE=de:en LANG=C "$dir/autorun" >"$WORK/launcher.log" 2>&1 &
  LAUNCHER_PID=$!
  win=$(wait_window "Handbuch")
  focus_and_key "$win" h
  wait_exit
  wait_until "the German document" grep -q '^end$' "$dir/docs/handbuch.sh.record"
  [ ! -e "$dir/docs/manual.sh.record" ] || fail "the plain document opened"
}

# notice_of MAIN [OLD]: a shown window of the launcher other than MAIN (and OLD). Not found
# by caption: the main window's icon name is the notices' caption.
notice_of() {
  xdotool search --onlyvisible --pid "$LAUNCHER_PID" 2>/dev/null |
    grep -v -x -e "$1" -e "${2:-$1}" | head -n 1 | grep .
}

# A target that is not there, and a Windows program that no program here opens: a notice
# captioned like the others says so in place of the launch, and the entry's steps after the
# launch go on (its second notice), but the menu stays open whatever the entry says. The desktop's programs are
# hidden from the launcher, so that the test machine's own cannot open the Windows program.
case_missing_target() {
  dir=$(new_menu missing-target)
  "$HELPER" bmp "$dir/back.bmp" 400 300 "$BACK"
  printf 'MZ' >"$dir/SETUP.EXE"
  write_main "$dir" "Target Menu" "Target Title" back.bmp 2
  write_entry "$dir" 1 40 60 200 30 "Gone" tools/gone.sh "AfterRunMessage=After" \
    "TerminateAfterStart=0"
  write_entry "$dir" 2 40 120 200 30 "Windows" setup.exe
  mkdir -p "$WORK/xdg/system" "$WORK/xdg/data" "$WORK/xdg/config"
  [ ! -d /usr/share/mime ] || ln -s /usr/share/mime "$WORK/xdg/system/mime"
  export XDG_DATA_DIRS="$WORK/xdg/system" XDG_DATA_HOME="$WORK/xdg/data"
  export XDG_CONFIG_HOME="$WORK/xdg/config"
  start_launcher "$dir"
  win=$(wait_window "Target Menu")
  client_point "$win" 140 75
  click_at "$SX" "$SY"
  wait_until "the notice" notice_of "$win"
  notice=$(notice_of "$win")
  [ "$(xprop -id "$notice" _NET_WM_NAME)" = '_NET_WM_NAME(UTF8_STRING) = "Target Title"' ] ||
    fail "notice caption: $(xprop -id "$notice" _NET_WM_NAME)"
  "$HELPER" shot "$WORK/missing-notice.png"
  focus_and_key "$notice" Return
  wait_until "the notice after the launch" notice_of "$win" "$notice"
  after=$(notice_of "$win" "$notice")
  focus_and_key "$after" Return
  wait_until "the notices to close" sh -c \
    "[ \$(xdotool search --onlyvisible --pid $LAUNCHER_PID | wc -l) -eq 1 ]"
  launcher_running || fail "the launcher ended, though its entry says to stay"
  client_point "$win" 140 135
  click_at "$SX" "$SY"
  wait_until "the notice" notice_of "$win"
  notice=$(notice_of "$win")
  "$HELPER" shot "$WORK/windows-notice.png"
  focus_and_key "$notice" Return
  # Nothing was launched, so the menu stays open for another entry, though the entry says to
  # close after its launch.
  wait_until "the notice to close" sh -c \
    "[ \$(xdotool search --onlyvisible --pid $LAUNCHER_PID | wc -l) -eq 1 ]"
  launcher_running || fail "the launcher ended after a launch that did not happen"
  "$HELPER" close "$win"
  wait_exit
}

# bmp_dimension FILE OFFSET: a 32-bit little-endian number of a bitmap's header (10: where
# the pixels start, 18: width, 22: height).
bmp_dimension() {
  od -A n -t u4 -j "$2" -N 4 "$1" | tr -d ' '
}

# titled_window TITLE: a visible window captioned exactly TITLE, of any process (Wine's
# programs are not the launcher's process).
titled_window() {
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    if [ "$(xprop -id "$id" WM_NAME)" = "WM_NAME(STRING) = \"$1\"" ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# The client points of the demo's picture that no button covers.
SAMPLE_POINTS="4,4 600,8 8,360 620,300 330,40"

# bmp_pixel FILE X Y: a pixel of a 24-bit bottom-up bitmap file as RRGGBB.
bmp_pixel() {
  data=$(bmp_dimension "$1" 10)
  stride=$((($(bmp_dimension "$1" 18) * 3 + 3) / 4 * 4))
  row=$(($(bmp_dimension "$1" 22) - 1 - $3))
  od -A n -t x1 -j $((data + row * stride + $2 * 3)) -N 3 "$1" |
    awk '{ print toupper($3 $2 $1) }'
}

# picture_samples FILE: the picture file's pixels at the sample points, one line.
picture_samples() {
  for point in $SAMPLE_POINTS; do
    printf '%s ' "$(bmp_pixel "$1" "${point%,*}" "${point#*,}")"
  done
}

# window_samples WINDOW: the screen's pixels at the sample points of the client area.
window_samples() {
  window_info "$1"
  for point in $SAMPLE_POINTS; do
    printf '%s ' "$(pixel $((CX + ${point%,*})) $((CY + ${point#*,})))"
  done
}

# shows_picture WINDOW SAMPLES
shows_picture() { [ "$(window_samples "$1")" = "$2" ]; }

# The quarters of a picture written by "$HELPER" face, and their centres in a 400 x 304 one.
FACE_QUARTERS="100,76=336699 300,76=CC3300 100,228=00CC66 300,228=F0F0F0"

# near RRGGBB RRGGBB: whether two colours differ by at most 2 levels per channel.
near() {
  for i in 1 3 5; do
    d=$((0x$(echo "$1" | cut -c"$i-$((i + 1))") - 0x$(echo "$2" | cut -c"$i-$((i + 1))")))
    [ "${d#-}" -le 2 ] || return 1
  done
}

# shows_quarters WINDOW: whether the client area shows each quarter's colour at its centre.
shows_quarters() {
  window_info "$1"
  for quarter in $FACE_QUARTERS; do
    point="${quarter%=*}"
    near "$(pixel $((CX + ${point%,*})) $((CY + ${point#*,})))" "${quarter#*=}" || return 1
  done
}

# face_menu NAME FILE: a menu without buttons whose face is a 400 x 304 picture FILE written
# by the helper, the format told by the name's ending (and by nothing else to the launcher).
face_menu() {
  dir=$(new_menu "$1")
  "$HELPER" face "$dir/$2" 400 304 || fail "the helper wrote no $2"
  write_main "$dir" "Face Menu" "Face Task" "$2" 0
  echo "$dir"
}

# face_shown DIR: the launcher's window from DIR at the picture's size (the frame included, as
# for a bitmap), showing its quarters.
face_shown() {
  start_launcher "$1"
  win=$(wait_window "Face Menu")
  window_info "$win"
  [ $((CW + FL + FR)) -eq 400 ] && [ $((CH + FT + FB)) -eq 304 ] ||
    fail "outer size $((CW + FL + FR))x$((CH + FT + FB)), not the picture's 400x304"
  wait_until "the picture's quarters" shows_quarters "$win"
  "$HELPER" close "$win"
  wait_exit
}

case_png_face() {
  face_shown "$(face_menu png-face face.png)"
}

# A JPEG whose name says nothing of its format.
case_jpeg_face() {
  dir=$(face_menu jpeg-face face.jpg)
  mv "$dir/face.jpg" "$dir/face.pic"
  sed -i 's/^Background=.*/Background=face.pic/' "$dir/menu.sfa"
  face_shown "$dir"
}

# autorun.exe under Wine shows the same PNG and JPEG faces.
case_picture_faces_wine() {
  [ -n "$WINDOWS_LAUNCHER" ] && [ -n "$WINE_RUN" ] && [ -n "$WINE_PREFIX" ] ||
    fail "--windows-launcher, --wine and --wine-prefix are needed"
  if [ -n "$OUTER_DISPLAY" ]; then
    DISPLAY="$OUTER_DISPLAY" sh "$WINE_RUN" "$WINE_PREFIX" cmd /c exit 0 >/dev/null 2>&1 || true
  fi
  for file in face.png face.jpg; do
    dir=$(face_menu "wine-${file%.*}" "$file")
    cp "$WINDOWS_LAUNCHER" "$dir/autorun.exe"
    WINEDEBUG=-all sh "$WINE_RUN" "$WINE_PREFIX" "$dir/autorun.exe" >"$WORK/wine.log" 2>&1 &
    LAUNCHER_PID=$!
    wait_until "autorun.exe's window" titled_window "Face Menu"
    win=$(titled_window "Face Menu")
    wait_until "autorun.exe to show the quarters of $file" shows_quarters "$win"
    echo "autorun.exe shows the quarters of $file"
    "$HELPER" close "$win"
    wait_exit
  done
}

# The demo packed as a stick for both systems: from the packed folder the Linux launcher
# shows the demo at the picture's size, and autorun.exe under Wine a window of the same
# title; both show the picture's own pixels where no button lies.
case_stick() {
  [ -n "$WINDOWS_LAUNCHER" ] && [ -n "$WINE_RUN" ] && [ -n "$WINE_PREFIX" ] && [ -d "$DEMO" ] &&
    [ -x "$TOOL" ] || fail "--tool, --demo, --windows-launcher, --wine and --wine-prefix are needed"
  stick="$WORK/stick"
  "$TOOL" pack "$DEMO" "$stick" --linux-launcher "$AUTORUN" \
    --windows-launcher "$WINDOWS_LAUNCHER" >"$WORK/pack.log" 2>&1 || fail "pack failed"
  for file in autorun autorun.sh autorun.exe autorun.inf menu.sfa background.bmp autorun.ico; do
    [ -f "$stick/$file" ] || fail "pack wrote no $file"
  done
  [ -x "$stick/autorun" ] || fail "the packed autorun has no run bit"
  grep -q '^open=autorun.exe' "$stick/autorun.inf" || fail "autorun.inf opens no autorun.exe"
  # The Wine session outlives this test: its desktop is started on the display the test
  # was started on, not on this private one, which ends with the test.
  if [ -n "$OUTER_DISPLAY" ]; then
    DISPLAY="$OUTER_DISPLAY" sh "$WINE_RUN" "$WINE_PREFIX" cmd /c exit 0 >/dev/null 2>&1 || true
  fi
  picture=$(picture_samples "$stick/background.bmp")
  width=$(bmp_dimension "$stick/background.bmp" 18)
  height=$(bmp_dimension "$stick/background.bmp" 22)

  start_launcher "$stick"
  win=$(wait_window "Autorun demo")
  window_info "$win"
  [ $((CW + FL + FR)) -eq "$width" ] && [ $((CH + FT + FB)) -eq "$height" ] ||
    fail "outer size $((CW + FL + FR))x$((CH + FT + FB)), not the picture's ${width}x$height"
  wait_until "the Linux launcher to show the picture" shows_picture "$win" "$picture"
  "$HELPER" close "$win"
  wait_exit

  WINEDEBUG=-all sh "$WINE_RUN" "$WINE_PREFIX" "$stick/autorun.exe" >"$WORK/wine.log" 2>&1 &
  LAUNCHER_PID=$!
  wait_until "autorun.exe's window" titled_window "Autorun demo"
  win=$(titled_window "Autorun demo")
  wait_until "autorun.exe to show the picture" shows_picture "$win" "$picture"
  echo "both show the picture's pixels at the sample points: $picture"
  "$HELPER" close "$win"
  wait_exit
}

# The road for Linux readers whose stick lets no program run: the packed stick's autorun.sh,
# run by sh, starts a private copy of the launcher for the stick's menu. The stick's folder
# name has blanks, quotes and Cyrillic; each shell the desktops use runs the script.
case_stick_script() {
  [ -x "$TOOL" ] || fail "--tool is needed"
  menu=$(new_menu "menu source")
  rm "$menu/autorun"
  "$HELPER" bmp "$menu/back.bmp" 400 300 "$BACK"
  # Records where it ran into the test's folder, whatever folder the stick is in.
  printf '#!/bin/sh\n{ echo "cwd=$(pwd -P)"; echo end; } >>"%s"\n' "$WORK/record" >"$menu/rec.sh"
  chmod +x "$menu/rec.sh"
  write_main "$menu" "Stick Menu" "Stick" back.bmp 1
  write_entry "$menu" 1 40 60 200 30 "&Start" "rec.sh"
  # pack needs a Windows launcher; this one is never run.
  printf 'MZ not run here' >"$WORK/autorun.exe"
  stick="$WORK/My 'Stick' \"Меню\""
  "$TOOL" pack "$menu" "$stick" --linux-launcher "$AUTORUN" \
    --windows-launcher "$WORK/autorun.exe" >"$WORK/pack.log" 2>&1 || fail "pack failed"
  head -c 10 "$stick/autorun.sh" | grep -q '^#!/bin/sh$' || fail "autorun.sh is no shell script"
  # A mount that keeps no run bits, as the desktop's FAT32 mount does for this name.
  chmod 0644 "$stick/autorun" "$stick/autorun.sh"

  export XDG_RUNTIME_DIR="$WORK/run" XDG_CACHE_HOME="$WORK/cache"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  for shell in dash bash; do
    (cd "$stick" && exec "$shell" autorun.sh) >"$WORK/script.log" 2>&1 &
    LAUNCHER_PID=$!
    wait_until "the menu started by $shell" titled_window "Stick Menu"
    win=$(titled_window "Stick Menu")
    copies=$(find "$XDG_RUNTIME_DIR" -mindepth 1 -maxdepth 1 -type d -name 'autorun.*' -perm 700)
    [ -n "$copies" ] && [ -x "$copies/autorun" ] || fail "no private copy under $XDG_RUNTIME_DIR"
    client_point "$win" 140 75
    click_at "$SX" "$SY"
    wait_exit
    wait_until "the program started by $shell's menu" grep -q '^end$' "$WORK/record"
    [ "$(cat "$WORK/record")" = "$(printf 'cwd=%s\nend' "$(cd "$stick" && pwd -P)")" ] ||
      fail "the program ran in the wrong folder: $(cat "$WORK/record")"
    rm "$WORK/record"
    [ -z "$(ls -A "$XDG_RUNTIME_DIR")" ] || fail "the copy stayed after $shell's menu closed"
  done

  # Ended by a signal, the script ends the menu and still takes its copy away.
  (cd "$stick" && exec dash autorun.sh) >"$WORK/script.log" 2>&1 &
  LAUNCHER_PID=$!
  wait_until "the menu to show again" titled_window "Stick Menu"
  kill -TERM "$LAUNCHER_PID"
  wait "$LAUNCHER_PID" || true
  LAUNCHER_PID=""
  wait_until "the menu to close with the script" sh -c '! xdotool search --name "^Stick Menu$"'
  [ -z "$(ls -A "$XDG_RUNTIME_DIR")" ] || fail "the copy stayed after the script was ended"

  # No folder that lets programs run: the reader is told what to do.
  status=0
  XDG_RUNTIME_DIR="$WORK/none" XDG_CACHE_HOME="$WORK/pack.log/cache" \
    dash "$stick/autorun.sh" >"$WORK/refused.log" 2>&1 || status=$?
  [ "$status" -eq 1 ] && grep -q 'Copy the stick.s files into a folder of your own' "$WORK/refused.log" ||
    fail "no remedy without a folder to run from (status $status): $(cat "$WORK/refused.log")"
  rm -f "$WORK/refused.log"

  # A real noexec mount where user namespaces allow one; otherwise the mode 0644 above stands
  # in for it.
  if ! unshare -rm true 2>/dev/null; then
    echo "no noexec mount could be made here: the stick without run bits stood in for it"
    return 0
  fi
  mkdir "$WORK/noexec"
  unshare -rm sh -c 'mount -t tmpfs -o noexec tmpfs "$1" && cp -R "$2/." "$1" &&
    chmod 755 "$1/autorun" && [ ! -x "$1/autorun" ] && cd "$1" && exec bash autorun.sh' \
    sh "$WORK/noexec" "$stick" >"$WORK/noexec.log" 2>&1 &
  LAUNCHER_PID=$!
  wait_until "the menu from the noexec mount" titled_window "Stick Menu"
  [ -n "$(ls -A "$XDG_RUNTIME_DIR")" ] || fail "the noexec mount's menu runs without a copy"
  "$HELPER" close "$(titled_window "Stick Menu")"
  wait_exit
  [ -z "$(ls -A "$XDG_RUNTIME_DIR")" ] || fail "the copy stayed after the noexec mount's menu"
}

# autorun-tool preview --edit on the real desktop: a drag moves the first button and the menu
# file holds its new place; the window's title tells it, and nothing is launched.
case_edit_drag() {
  [ -x "$TOOL" ] || fail "--tool is needed"
  dir=$(two_button_menu edit_drag)
  "$TOOL" preview "$dir" --edit >"$WORK/preview.log" 2>&1 &
  LAUNCHER_PID=$!
  win=$(wait_window "editing: click a button or press Tab")
  # The middle of the first button (40,60 200 x 30), dragged by 30, 20.
  client_point "$win" 140 75
  xdotool mousemove "$SX" "$SY" mousedown 1
  xdotool mousemove $((SX + 10)) $((SY + 10))
  xdotool mousemove $((SX + 30)) $((SY + 20))
  xdotool mouseup 1
  wait_until "the new place in menu.sfa" grep -q '^X=70$' "$dir/menu.sfa"
  grep -q '^Y=80$' "$dir/menu.sfa" || fail "menu.sfa: $(cat "$dir/menu.sfa")"
  wait_window "Prog_1  70, 80, 200 x 30" >/dev/null
  [ ! -e "$dir/tools/rec.sh.record" ] || fail "the drag launched the entry"
  "$HELPER" close "$win"
  wait_exit
}

# A menu for the screen reader: one entry with a hint that starts the recorder, one with a
# notice before it.
reader_menu() {
  dir=$(new_menu "$1")
  "$HELPER" bmp "$dir/back.bmp" 400 300 "$BACK"
  record_script "$dir/rec.sh"
  write_main "$dir" "Reader Menu" "Reader Task" back.bmp 2
  write_entry "$dir" 1 40 60 200 30 "&Start" "rec.sh" "Hint=Starts the recorder" \
    "TerminateAfterStart=0"
  write_entry "$dir" 2 40 120 200 30 "&Notice" "rec.sh" "PreRunMessage=Read this first" \
    "TerminateAfterStart=0"
  echo "$dir"
}

# The desktop's accessibility bus on a private session bus, read by a small client through
# the desktop's own reader library.
case_screen_reader() {
  command -v dbus-run-session >/dev/null && [ -x /usr/libexec/at-spi-bus-launcher ] &&
    /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    fail "the accessibility bus or its client library is missing (scripts/setup.sh)"
  dir=$(reader_menu screen_reader)
  dbus-run-session -- /usr/bin/python3 "$HERE/atspi-reader.py" "$dir/autorun" "$dir" \
    >"$WORK/reader.log" 2>&1 || fail "the reader read otherwise"
}

# Without a session bus, with one that never answers and with one that goes away at once, the
# menu starts, works and says nothing.
case_screen_reader_no_bus() {
  dir=$(reader_menu no_bus)
  for bus in none silent gone; do
    address=""
    if [ "$bus" != none ]; then
      address="unix:path=$WORK/$bus.socket"
      /usr/bin/python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(8)
c, _ = s.accept()
if sys.argv[2] == "gone": c.close()
time.sleep(120)' "$WORK/$bus.socket" "$bus" &
      BUS_PID=$!
      wait_until "the $bus bus" test -S "$WORK/$bus.socket"
    fi
    DBUS_SESSION_BUS_ADDRESS="$address" "$dir/autorun" >"$WORK/launcher.log" 2>&1 &
    LAUNCHER_PID=$!
    win=$(wait_window "Reader Menu")
    client_point "$win" 140 75
    click_at "$SX" "$SY"
    wait_until "the launch" grep -q '^end$' "$dir/rec.sh.record"
    rm -f "$dir/rec.sh.record"
    kill "$LAUNCHER_PID"
    wait_exit
    [ ! -s "$WORK/launcher.log" ] || fail "the launcher printed: $(cat "$WORK/launcher.log")"
    [ "$bus" = none ] || { kill "$BUS_PID"; wait "$BUS_PID" 2>/dev/null || true; }
  done
}

# small_menu NAME CAPTION [COLOUR]: a menu of no entries over a 300 x 200 picture; prints its
# folder.
small_menu() {
  dir=$(new_menu "$1")
  "$HELPER" bmp "$dir/back.bmp" 300 200 "${3:-$BACK}"
  write_main "$dir" "$2" "$2" back.bmp 0
  echo "$dir"
}

# The window that has the keyboard focus: the window manager's active one, or without one
# the focus itself.
is_active() {
  if [ "$WM" = openbox ]; then
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
  else
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
  fi
}

# windows_named NAME: how many visible windows are captioned NAME.
windows_named() { xdotool search --all --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }

# start_again DIR: the launcher of DIR started once more; fails unless it ends with status 0.
start_again() {
  "$1/autorun" >"$WORK/again.log" 2>&1 &
  again=$!
  OTHER_PIDS="$OTHER_PIDS $again"
  wait_until "the second start to end" sh -c "! kill -0 $again"
  status=0
  wait "$again" || status=$?
  [ "$status" -eq 0 ] || fail "the second start ended with status $status"
}

# A second start for the same menu folder brings the open window to the front (restored when
# minimised) and ends without a window of its own; a menu of another folder opens beside it.
case_single_instance() {
  one=$(small_menu one "Menu One")
  two=$(small_menu two "Menu Two")
  start_launcher "$one"
  first=$LAUNCHER_PID
  win1=$(wait_window "Menu One")
  wait_until "the first menu to be active" is_active "$win1"
  start_launcher "$two"
  OTHER_PIDS="$first"
  win2=$(wait_window "Menu Two")
  wait_until "the second menu to be active" is_active "$win2"

  start_again "$one"
  wait_until "the first menu back in front" is_active "$win1"
  [ "$(windows_named "Menu One")" -eq 1 ] || fail "$(windows_named "Menu One") windows of Menu One"
  kill -0 "$first" || fail "the first launcher ended"

  if [ "$WM" = openbox ]; then
    xdotool windowminimize --sync "$win1"
    start_again "$one"
    wait_until "the minimised menu restored and active" is_active "$win1"
    xwininfo -id "$win1" | grep -q IsViewable || fail "the first menu is still minimised"
  fi

  "$HELPER" close "$win2"
  wait_exit
  LAUNCHER_PID=$first
  OTHER_PIDS=""
  "$HELPER" close "$win1"
  wait_exit
}

# The preview reloads in place: after the author moved it and went on in another window, a
# change on disc shows the new picture where the window was, and the focus stays where it is.
case_preview_reload() {
  [ -x "$TOOL" ] || fail "--tool is needed"
  dir=$(small_menu preview_reload "Preview Menu")
  other=$(small_menu preview_editor "Editor Stand-in" 808080)
  "$TOOL" preview "$dir" >"$WORK/preview.log" 2>&1 &
  preview=$!
  LAUNCHER_PID=$preview
  win=$(wait_window "Preview Menu")
  xdotool windowmove --sync "$win" 40 50 2>/dev/null || xdotool windowmove "$win" 40 50
  wait_until "the preview to move" client_left_of "$win" 200
  window_info "$win"
  px=$CX
  py=$CY

  start_launcher "$other"
  stand_in=$LAUNCHER_PID
  LAUNCHER_PID=$preview
  OTHER_PIDS=$stand_in
  wait_until "the stand-in editor" sh -c "xdotool search --all --onlyvisible --pid $stand_in --name '^Editor Stand-in\$' | grep -q ."
  editor=$(xdotool search --all --onlyvisible --pid "$stand_in" --name "^Editor Stand-in\$" | head -n 1)
  wait_until "the stand-in editor to be active" is_active "$editor"

  "$HELPER" bmp "$dir/back.bmp" 300 200 C03020
  wait_until "the new picture where the preview was" pixel_is $((px + 150)) $((py + 100)) C03020
  is_active "$editor" || fail "the reload took the focus"
  reloaded=$(wait_window "Preview Menu")
  window_info "$reloaded"
  [ "$CX" -eq "$px" ] && [ "$CY" -eq "$py" ] ||
    fail "the reloaded preview at $CX,$CY, not at $px,$py"

  "$HELPER" close "$reloaded"
  wait_exit
  LAUNCHER_PID=$stand_in
  OTHER_PIDS=""
  "$HELPER" close "$editor"
  wait_exit
}

# client_left_of WINDOW X: the window's client area starts left of X on the screen.
client_left_of() {
  window_info "$1"
  [ "$CX" -lt "$2" ]
}

pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }

# A link entry is handed to the desktop's opener as it is, one argument: a recording opener
# first on PATH stands in for the browser and the mail program. The web link's entry stays
# open; the mail link's closes the menu as its TerminateAfterStart asks.
case_open_link() {
  dir=$(new_menu open_link)
  "$HELPER" bmp "$dir/back.bmp" 400 300 "$BACK"
  mkdir -p "$WORK/bin"
  cat >"$WORK/bin/xdg-open" <<EOF2
#!/bin/sh
{ for a in "\$@"; do echo "arg=\$a"; done; echo end; } >>"$WORK/opener.record"
EOF2
  chmod +x "$WORK/bin/xdg-open"
  write_main "$dir" "Link Menu" "Link Task" back.bmp 2
  write_entry "$dir" 1 40 60 200 30 "&Web" 'HTTPS://example.org/a page?q=1&r="2"' \
    "TerminateAfterStart=0"
  write_entry "$dir" 2 40 120 200 30 "&Mail" "mailto:reader@example.org?subject=Hello"
  outer_path=$PATH
  PATH="$WORK/bin:$PATH"
  start_launcher "$dir"
  PATH=$outer_path
  win=$(wait_window "Link Menu")

  client_point "$win" 140 75
  click_at "$SX" "$SY"
  wait_until "the web link's opener" grep -q '^end$' "$WORK/opener.record"
  [ "$(cat "$WORK/opener.record")" = "$(printf 'arg=HTTPS://example.org/a page?q=1&r="2"\nend')" ] ||
    fail "the opener got: $(cat "$WORK/opener.record")"
  launcher_running || fail "the menu closed after the web link"
  [ ! -e "$dir/HTTPS:" ] || fail "the link was taken for a path"

  rm "$WORK/opener.record"
  client_point "$win" 140 135
  click_at "$SX" "$SY"
  wait_exit
  wait_until "the mail link's opener" grep -q '^end$' "$WORK/opener.record"
  [ "$(cat "$WORK/opener.record")" = "$(printf 'arg=mailto:reader@example.org?subject=Hello\nend')" ] ||
    fail "the opener got: $(cat "$WORK/opener.record")"
}
