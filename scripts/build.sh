#!/bin/sh
# scripts/build.sh DIR [cmake options...]: configures and builds one configuration. A
# directory configured before with other options (or another CC/CXX) is configured afresh,
# so the build always has exactly the options given.
set -eu
dir="$1"
shift
cd "$(dirname "$0")/.."
wanted="$(printf '%s\n' "CC=${CC:-}" "CXX=${CXX:-}" "$@")"
stamp="$dir/build-options.txt"
if [ ! -f "$dir/CMakeCache.txt" ] || [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$wanted" ]; then
  rm -f "$stamp"
  cmake --fresh -S . -B "$dir" "$@" >/dev/null
  printf '%s\n' "$wanted" >"$stamp"
fi
cmake --build "$dir" --parallel "$(nproc)"
