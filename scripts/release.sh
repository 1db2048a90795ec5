#!/bin/sh
# scripts/release.sh: builds the Linux and the Windows programs and lays out
# dist/autorun-<version>/: README.txt (for menu authors), linux-x86_64/ and windows-x86_64/
# (the launcher and the tool), demo-stick/ (the demo, packed as a stick for both systems) and
# SHA256SUMS. The version is the CMake project's, as the built tool reports it. Works on a
# clean clone.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh

# The test command's options, so that its builds serve here too.
scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=gcc \
  -DCMAKE_CXX_COMPILER=g++ -DAUTORUN_WERROR=ON
scripts/build.sh build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release

version=$(build/release/bin/autorun-tool --version | sed 's/^autorun-tool //')
dist="dist/autorun-$version"
rm -rf "$dist"
mkdir -p "$dist/linux-x86_64" "$dist/windows-x86_64"
for program in autorun autorun-tool; do
  strip -o "$dist/linux-x86_64/$program" "build/release/bin/$program"
  cp "build/windows/bin/$program.exe" "$dist/windows-x86_64/"
done
# The Linux programs as shipped: one file each for every desktop.
for program in autorun autorun-tool; do
  sh tests/portable/check-portable.sh "$dist/linux-x86_64/$program"
done

# What a menu author reads first, in the release folder.
cp scripts/release-README.txt "$dist/README.txt"

# The release's own tool packs the demo; it finds both launchers in the release folder.
if ! packed=$("$dist/linux-x86_64/autorun-tool" pack build/release/run "$dist/demo-stick" 2>&1); then
  echo "$packed" >&2
  exit 1
fi

(cd "$dist" && find . -type f ! -name SHA256SUMS -print0 | sed -z 's|^\./||' |
  LC_ALL=C sort -z | xargs -0 sha256sum >SHA256SUMS)
echo "release: $dist"
