#!/usr/bin/env python3
"""A key pressed or let go by its keycode, as the keyboard sends it (libX11 and libXtst only).

  xkey.py down CODE    presses the key of keycode CODE
  xkey.py up CODE      lets it go

xdotool takes keys by keysym and presses the first keycode that types it: a second key mapped
to the same keysym (xmodmap -e 'keycode 94 = space' beside the space bar's 65) is reached only
by its keycode.
"""
import ctypes
import ctypes.util
import sys

CURRENT_TIME = 0

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


def main(argv):
    if len(argv) != 3 or argv[1] not in ("down", "up") or not argv[2].isdigit():
        sys.exit(__doc__)
    code = int(argv[2])
    if not 8 <= code <= 255:
        sys.exit(f"xkey.py: no keycode {code} (8 to 255)")
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("xkey.py: cannot open the display")
    if not xtst.XTestFakeKeyEvent(display, code, 1 if argv[1] == "down" else 0, CURRENT_TIME):
        sys.exit("xkey.py: the display has no XTEST extension")
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)


if __name__ == "__main__":
    main(sys.argv)
