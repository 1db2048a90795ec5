#!/bin/sh
# Does nothing: the menu entry that starts it exists to close the menu.
exit 0
