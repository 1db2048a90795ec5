#!/bin/sh
# Builds everything plain with GCC and with clang's AddressSanitizer and UBSan (warnings as
# errors in both), then the Windows cross build, and runs every test in each.
set -eu
cd "$(dirname "$0")"
scripts/setup.sh

# The window tests need a display: a virtual one, with a window manager for frames, once it
# frames windows (the native build's e2e-helper waits for that, for the Windows tests too).
helper="$PWD/build/release/bin/e2e-helper"
under_display() {
  xvfb-run -a -s "-screen 0 1280x1024x24" sh -c \
    'openbox >/dev/null 2>&1 & { [ ! -x "$0" ] || "$0" wm-ready; } && exec "$@"' \
    "$helper" "$@"
}

. scripts/release-options.sh
# shellcheck disable=SC2086 # one word per option
scripts/build.sh build/release $RELEASE_OPTIONS
(cd build/release && under_display ctest --output-on-failure --timeout 300 -j"$(nproc)")

scripts/build.sh build/asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang-14 \
  -DCMAKE_CXX_COMPILER=clang++-14 -DAUTORUN_WERROR=ON -DAUTORUN_SANITIZE=ON
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  under_display ctest --output-on-failure --timeout 600 -j"$(nproc)")

# Windows: cross-built with mingw-w64; its tests run under Wine (cmake/wine-run.sh).
scripts/build.sh build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release
(cd build/windows && under_display ctest --output-on-failure --timeout 300 -j"$(nproc)")

echo "all tests passed"
