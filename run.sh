#!/bin/sh
# Builds the launcher and shows the demo menu; without a display, renders it to a PNG file.
set -eu
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release
run=build/release/run
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); rendering the demo instead"
  out="$(pwd)/build/release/demo.png"
  build/release/bin/autorun-tool render "$run" "$out"
  echo "$out"
  exit 0
fi
exec "$run/autorun"
