#!/bin/sh
# scripts/check-layers.sh [SRC]: fails when an #include under src/ points up a layer, when
# code outside the platform layer names a backend or a system library, or when the portable
# platform interface includes a backend. Only the executable's own files (main.cpp, the
# portable runtime) name a backend.
set -eu
src="${1:-$(dirname "$0")/../src}"
cd "$src"

# The layers, lowest first; a file may include its own layer and those before it.
layers="base platform graphics profile imaging framework app controls launcher check"

rank() {
  i=0
  for layer in $layers; do
    [ "$layer" = "$1" ] && { echo "$i"; return; }
    i=$((i + 1))
  done
  echo -1
}

# Headers that belong to the platform layer alone.
system_headers='^(SDL|X11/|ft2build|fontconfig/|freetype|iconv|windows|winuser|shellapi|wincodec|png|jpeglib|sys/|unistd|signal|spawn|fcntl|pthread|dlfcn)'

status=0
fail() {
  echo "layer check: $1" >&2
  status=1
}

for file in $(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort); do
  case "$file" in
    */*) layer="${file%%/*}" ;;
    main.cpp | PortableRuntime.cpp) layer="" ;;  # the executable's own, beside the layers
    *) layer="launcher" ;;
  esac
  own=$(rank "$layer")
  # Project includes: "layer/..." (main.cpp, at the top, may name any).
  for target in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file"); do
    case "$target" in */*) ;; *) continue ;; esac
    target_layer="${target%%/*}"
    [ -z "$layer" ] && continue
    target_rank=$(rank "$target_layer")
    if [ "$target_rank" -lt 0 ]; then
      fail "$file includes $target, which is in no layer"
    elif [ "$target_rank" -gt "$own" ]; then
      fail "$file ($layer) includes $target, a layer above it"
    fi
    case "$file:$target" in
      platform/*/*:*) ;;                       # a backend or a host library
      platform/*:platform/*/*)
        fail "$file, the portable platform interface, includes $target" ;;
      *:platform/png/*) ;;                     # the PNG codec, plain bytes
      *:platform/*/*) fail "$file names a backend or host library: $target" ;;
    esac
  done
  # System and third-party headers: the platform layer's own.
  [ -z "$layer" ] && continue
  case "$file" in platform/*/*) continue ;; esac
  for target in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$file"); do
    if echo "$target" | grep -Eq "$system_headers"; then
      fail "$file includes <$target>, which only the platform layer may"
    fi
  done
done
exit "$status"
