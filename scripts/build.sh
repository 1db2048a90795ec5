#!/bin/sh
# scripts/build.sh DIR [cmake options...] [-- targets...]: configures and builds one
# configuration (only the targets named after "--", when there are any). A directory
# configured before with other options (or another CC/CXX) is configured afresh, so the build
# always has exactly the options given; the targets are no part of them.
set -eu
dir="$1"
shift
cd "$(dirname "$0")/.."
# The options stay in "$@" (rotated through it in order); the targets go to their own list.
targets=""
seen_dashes=false
count=$#
while [ "$count" -gt 0 ]; do
  arg="$1"
  shift
  count=$((count - 1))
  if $seen_dashes; then
    targets="$targets $arg"
  elif [ "$arg" = "--" ]; then
    seen_dashes=true
    targets="--target"
  else
    set -- "$@" "$arg"
  fi
done
wanted="$(printf '%s\n' "CC=${CC:-}" "CXX=${CXX:-}" "$@")"
stamp="$dir/build-options.txt"
if [ ! -f "$dir/CMakeCache.txt" ] || [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$wanted" ]; then
  rm -f "$stamp"
  cmake --fresh -S . -B "$dir" "$@" >/dev/null
  printf '%s\n' "$wanted" >"$stamp"
fi
# shellcheck disable=SC2086 # the target names are words of their own
cmake --build "$dir" --parallel "$(nproc)" $targets
