@rem Does nothing: the menu entry that starts it exists to close the menu.
@exit /b 0
