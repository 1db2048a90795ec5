#!/bin/sh
# Builds the launcher and shows the demo menu; without a display, renders it to a PNG file.
set -eu
cd "$(dirname "$0")"
scripts/setup.sh
# Only what the demo needs: the launcher and its run folder, and the tool that renders it,
# configured as the test command configures the same folder.
. scripts/release-options.sh
# shellcheck disable=SC2086 # one word per option
scripts/build.sh build/release $RELEASE_OPTIONS -- demo-run autorun-tool
run=build/release/run
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); rendering the demo instead"
  out="$(pwd)/build/release/demo.png"
  build/release/bin/autorun-tool render "$run" "$out"
  echo "$out"
  exit 0
fi
exec "$run/autorun"
