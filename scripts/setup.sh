#!/bin/sh
# Installs what the build and the tests need on Debian 12; quick when all is there.
set -eu

PACKAGES="g++ clang-14 libclang-rt-14-dev lld cmake make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev libfontconfig-dev libpng-dev libjpeg62-turbo-dev
  fonts-liberation2 fonts-dejavu-core fonts-wqy-microhei fonts-tlwg-garuda-ttf fonts-lohit-deva
  libharfbuzz0b libfribidi0
  xvfb xauth xdotool openbox x11-utils libx11-dev libglib2.0-bin shared-mime-info
  libxext-dev libxrandr-dev dash bash python3-gi gir1.2-glib-2.0
  dbus libdbus-1-3 at-spi2-core python3-pyatspi
  g++-mingw-w64-x86-64-posix mingw-w64-tools googletest wine64"

missing=""
for package in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0

echo "setup: installing$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# shellcheck disable=SC2086
$SUDO apt-get install -y --no-install-recommends $missing ||
  { $SUDO apt-get update && $SUDO apt-get install -y --no-install-recommends $missing; }
