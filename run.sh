#!/bin/sh
# Builds the launcher and shows the demo menu.
set -eu
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release
build/release/bin/autorun-tool list examples/demo
