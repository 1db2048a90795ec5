#!/bin/sh
# pack refuses an output folder inside the menu folder, and the other way round, when one of
# them is reached through a bind mount, where their paths look apart. Needs a private mount
# namespace (unshare -rm); where the system gives none, the test is skipped.
set -u
tool=$1
root=$(mktemp -d) || exit 1
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/menu" "$root/out/sub" "$root/view"
printf '[Main]\r\nProgCount=0\r\n' > "$root/menu/menu.sfa"
cp "$root/menu/menu.sfa" "$root/out/sub/menu.sfa"

if ! unshare -rm true 2>/dev/null; then
  echo "no private mount namespace here: skipped"
  exit 77
fi

failed=0
# expect WHAT MOUNT_SOURCE MENU_DIR OUT_DIR: pack, in a namespace where view shows
# MOUNT_SOURCE, must refuse with WHAT and write nothing.
expect() {
  what=$1 source=$2 menu=$3 out=$4
  said=$(unshare -rm sh -c 'mount --bind "$1" "$2" && exec "$3" pack "$4" "$5"' sh \
    "$source" "$root/view" "$tool" "$menu" "$out" 2>&1)
  status=$?
  case $said in
    *"$what"*) ;;
    *) echo "pack $menu $out: expected '$what', got: $said"; failed=1 ;;
  esac
  if [ "$status" -eq 0 ]; then echo "pack $menu $out: exit status 0"; failed=1; fi
}
expect "the output folder lies in the menu folder" "$root/menu" "$root/menu" "$root/view/stick"
expect "the menu folder lies in the output folder" "$root/out" "$root/view/sub" "$root/out"
if [ -e "$root/menu/stick" ] || [ -e "$root/out/autorun" ]; then
  echo "pack wrote files although it refused"; failed=1
fi
exit $failed
