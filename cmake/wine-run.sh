#!/bin/sh
# cmake/wine-run.sh PREFIX PROGRAM [ARGS...]: runs a Windows program under Wine in the given
# prefix (the build's own, made on first use, with the tests' font substitutes). One Wine
# session (server, services, desktop) stays up for a minute after its last program, so the
# tests of one run share a started prefix instead of each paying for its start-up; it is
# started with no standard streams, so no test's output stays open behind it.
set -eu
prefix="$1"
shift
export WINEPREFIX="$prefix" WINEDEBUG="${WINEDEBUG:--all}"
# No offers to download the .NET and HTML runtimes while the prefix is made.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

here=$(cd "$(dirname "$0")" && pwd)
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
server=$(command -v wineserver64 || echo /usr/lib/wine/wineserver64)
[ -x "$server" ] || server=$(command -v wineserver || echo /usr/lib/wine/wineserver)

mkdir -p "$prefix"
(
  flock 9
  if "$server" -p60 9>&- </dev/null >/dev/null 2>&1; then
    if [ ! -f "$prefix/.autorun-ready" ]; then
      "$wine" wineboot -i 9>&- </dev/null >/dev/null 2>&1
      touch "$prefix/.autorun-ready"
    fi
    if [ ! -f "$prefix/.autorun-fonts" ]; then
      "$wine" regedit /S "Z:$here/../tests/fonts/wine-substitutes.reg" 9>&- </dev/null >/dev/null 2>&1
      touch "$prefix/.autorun-fonts"
    fi
    # A window of any program starts the session's desktop; this one, started here, holds
    # no test's streams.
    "$wine" rundll32.exe user32.dll,GetDesktopWindow 9>&- </dev/null >/dev/null 2>&1 || true
  fi
) 9>"$prefix.lock"
exec "$wine" "$@"
