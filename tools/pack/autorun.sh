#!/bin/sh
# Starts the menu on this stick with the Linux launcher beside this script. Desktops offer to
# run autorun.sh from a stick's root through /bin/sh, which needs no run bit: where the stick's
# mount lets nothing run (FAT32, noexec), a private copy of the launcher is run for the stick's
# menu, and removed when the menu closes. The menu itself is never read here.

say() {
  printf 'autorun.sh: %s\n' "$1" >&2
  if command -v notify-send >/dev/null 2>&1; then
    notify-send --app-name=autorun "The menu cannot start" "$1" >/dev/null 2>&1 || :
  fi
}

# This script's folder, whatever its name holds (blanks, quotes, line ends, non-ASCII).
case $0 in
  */*) here=${0%/*} ;;
  *) here=. ;;
esac
[ -n "$here" ] || here=/
here=$(CDPATH='' cd -P -- "$here" && pwd -P && echo .) || exit 1
here=${here%?.}
launcher=$here/autorun

if [ ! -f "$launcher" ]; then
  say "there is no launcher 'autorun' beside this script."
  exit 1
fi

# Started directly where the stick lets it run; 126 is the shell's "could not execute".
if [ -x "$launcher" ]; then
  "$launcher"
  status=$?
  [ "$status" -eq 126 ] || exit "$status"
fi

private=''
child=''
cleanup() {
  if [ -n "$private" ]; then rm -rf -- "$private"; fi
  private=''
}
stop() {
  if [ -n "$child" ]; then kill "$child" 2>/dev/null; fi
  exit "$1"
}
trap cleanup EXIT
trap 'stop 129' HUP
trap 'stop 130' INT
trap 'stop 143' TERM

# runs_from BASE: copies the launcher into a fresh private folder under BASE and runs it for
# the stick's menu; false (and nothing left behind) when programs cannot run there.
runs_from() {
  case $1 in /*) ;; *) return 1 ;; esac
  [ -d "$1" ] || return 1
  private=$(umask 077 && mktemp -d "$1/autorun.XXXXXXXX") || return 1
  copy=$private/autorun
  if ! cp -- "$launcher" "$copy" || ! chmod 700 -- "$copy" || [ ! -x "$copy" ]; then
    cleanup
    return 1
  fi
  "$copy" --menu-folder "$here" &
  child=$!
  wait "$child"
  status=$?
  child=''
  cleanup
  [ "$status" -ne 126 ]
}

cache=${XDG_CACHE_HOME:-}
case $cache in /*) ;; *) cache=${HOME:+$HOME/.cache} ;; esac
if [ -n "$cache" ] && [ ! -d "$cache" ]; then (umask 077 && mkdir -- "$cache") 2>/dev/null; fi

for base in "${XDG_RUNTIME_DIR:-}" "$cache"; do
  if runs_from "$base"; then exit "$status"; fi
done

say "this stick lets no program run, and neither do your run folder and cache folder \
(\$XDG_RUNTIME_DIR, ~/.cache). Copy the stick's files into a folder of your own and start \
autorun there, or mount the stick so that it allows programs."
exit 1
