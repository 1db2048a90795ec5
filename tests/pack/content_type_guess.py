"""The desktop's own guess at a packed stick: GIO's tree rules must see Linux software there,
which is what makes a file manager offer to run it. Packs a small menu with the real tool,
then asks g_content_type_guess_for_tree for the root, as a file manager does for a new
mount. Usage: content_type_guess.py AUTORUN_TOOL AUTORUN"""

import os
import subprocess
import sys
import tempfile

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio  # noqa: E402


def guess(folder):
    return list(Gio.content_type_guess_for_tree(Gio.File.new_for_path(folder)))


def main(tool, launcher):
    with tempfile.TemporaryDirectory() as work:
        menu = os.path.join(work, "menu")
        os.mkdir(menu)
        with open(os.path.join(menu, "menu.sfa"), "w") as f:
            f.write("[Main]\nAppName=Guess\nProgCount=0\n")
        windows = os.path.join(work, "autorun.exe")
        with open(windows, "wb") as f:
            f.write(b"MZ not run here")
        stick = os.path.join(work, "stick")
        subprocess.run([tool, "pack", menu, stick, "--force", "--linux-launcher", launcher,
                        "--windows-launcher", windows], check=True, stdout=subprocess.DEVNULL)
        found = guess(stick)
        print("guessed:", found)
        if "x-content/unix-software" not in found:
            sys.exit("the packed stick is not seen as Linux software")
        # autorun.sh alone (the launcher's name taken away) is enough for the desktop.
        os.remove(os.path.join(stick, "autorun"))
        if "x-content/unix-software" not in guess(stick):
            sys.exit("autorun.sh alone is not seen as Linux software: %s" % guess(stick))
        if "x-content/unix-software" in guess(menu):
            sys.exit("the menu folder itself was taken for software: the test proves nothing")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
