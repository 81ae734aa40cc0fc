#!/usr/bin/python3
"""zenity's file chooser as the framework runs it, for the end-to-end run (libX11 only).

A folder holding this file as "zenity" goes first on the PATH of the program alone: the program
then takes it for the desktop's own chooser. zenity itself is never installed on the machine,
where it would switch every other program and test to it.

Each run n records its arguments, one a line, in $ZENITY_STANDIN_DIR/args.<n>, shows a window of
its own process titled as --title= says (a program of its own, as zenity is), and waits for the
run's answer in answer.<n>: a path, which it prints (status 0), or nothing for Cancel (status 1).
Ended by a signal, it goes with its window. With no answer after 120 s it cancels.
"""
import ctypes
import ctypes.util
import os
import signal
import sys
import time

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XCreateSimpleWindow.restype = ctypes.c_ulong
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                    ctypes.c_ulong]
x11.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

XA_CARDINAL = 6
PROP_MODE_REPLACE = 0


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]


def main(argv):
    folder = os.environ.get("ZENITY_STANDIN_DIR") or sys.exit("zenity stand-in: no ZENITY_STANDIN_DIR")
    run = 1 + sum(1 for name in os.listdir(folder) if name.startswith("args.") and "part" not in name)
    with open(os.path.join(folder, "args.%d.part" % run), "w") as out:
        out.write("".join(arg + "\n" for arg in argv[1:]))
    os.rename(os.path.join(folder, "args.%d.part" % run), os.path.join(folder, "args.%d" % run))
    title = next((arg[len("--title="):] for arg in argv[1:] if arg.startswith("--title=")), "zenity")

    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("zenity stand-in: cannot open the display")
    window = x11.XCreateSimpleWindow(display, x11.XDefaultRootWindow(display), 300, 300, 480, 320,
                                     0, 0, 0xe8e8e8)
    x11.XStoreName(display, window, title.encode())
    pid = ctypes.c_long(os.getpid())
    x11.XChangeProperty(display, window, x11.XInternAtom(display, b"_NET_WM_PID", 0), XA_CARDINAL,
                        32, PROP_MODE_REPLACE, ctypes.byref(pid), 1)
    x11.XMapWindow(display, window)
    x11.XSync(display, 0)

    answer = os.path.join(folder, "answer.%d" % run)
    event = Event()
    for _ in range(2400):
        while x11.XPending(display):
            x11.XNextEvent(display, ctypes.byref(event))
        if os.path.exists(answer):
            with open(answer) as chosen:
                path = chosen.read().strip()
            if not path:
                sys.exit(1)
            print(path)
            return
        time.sleep(0.05)
    sys.exit(1)


if __name__ == "__main__":
    main(sys.argv)
