#!/bin/sh
# cmake/wine-run.sh PREFIX PROGRAM [ARGS...]: runs a Windows program under Wine in the given
# prefix (the build's own, made on first use). One Wine server stays up for a minute after
# its last program, so the tests of one run share a started prefix instead of each paying
# for its start-up.
set -eu
prefix="$1"
shift
export WINEPREFIX="$prefix" WINEDEBUG="${WINEDEBUG:--all}"
# No offers to download the .NET and HTML runtimes while the prefix is made.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
server=$(command -v wineserver64 || echo /usr/lib/wine/wineserver64)
[ -x "$server" ] || server=$(command -v wineserver || echo /usr/lib/wine/wineserver)

mkdir -p "$prefix"
(
  flock 9
  "$server" -p60 2>/dev/null || true  # already running: fine
  if [ ! -f "$prefix/.autorun-ready" ]; then
    "$wine" wineboot -i >/dev/null 2>&1
    touch "$prefix/.autorun-ready"
  fi
) 9>"$prefix.lock"
exec "$wine" "$@"
