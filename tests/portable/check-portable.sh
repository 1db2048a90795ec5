#!/bin/sh
# check-portable.sh BINARY: the launcher needs no library outside the set every desktop Linux
# has, finds all it needs, and asks the C library for nothing newer than the baseline.
set -eu
BIN="$1"
# The newest GLIBC_ symbol version the file may ask for: glibc 2.34 (2021; Debian 12 has 2.36,
# Ubuntu 22.04 2.35, RHEL 9 2.34).
BASELINE=2.34
ALLOWED="libc.so.6 libm.so.6 libpthread.so.0 libdl.so.2 librt.so.1 ld-linux-x86-64.so.2
libX11.so.6 libXext.so.6 libXrandr.so.2 libfontconfig.so.1 libfreetype.so.6 libz.so.1"
status=0

needed=$(objdump -p "$BIN" | awk '$1 == "NEEDED" { print $2 }')
for lib in $needed; do
  case " $(echo $ALLOWED) " in
    *" $lib "*) ;;
    *) echo "check-portable: $BIN needs $lib, outside the allowed set" >&2; status=1 ;;
  esac
done

if ldd "$BIN" | grep -q "not found"; then
  echo "check-portable: libraries not found:" >&2
  ldd "$BIN" | grep "not found" >&2
  status=1
fi

newest=$(objdump -T "$BIN" | grep -o 'GLIBC_[0-9][0-9.]*' | sed 's/GLIBC_//' | sort -t. -k1,1n -k2,2n -k3,3n |
  tail -n 1)
if [ "$(printf '%s\n%s\n' "$newest" "$BASELINE" | sort -t. -k1,1n -k2,2n -k3,3n | tail -n 1)" != "$BASELINE" ]; then
  echo "check-portable: asks for GLIBC_$newest, newer than the baseline $BASELINE:" >&2
  objdump -T "$BIN" | grep "GLIBC_$newest" >&2
  status=1
fi

echo "needed: $(echo $needed)"
echo "newest C library version asked for: GLIBC_$newest (baseline $BASELINE)"
exit $status
