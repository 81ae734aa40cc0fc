#!/usr/bin/python3
"""zenity's or kdialog's file chooser as the framework runs it, for the end-to-end run (libX11
only).

A folder holding this file as "zenity" (or as "kdialog", with KDE_FULL_SESSION=true) goes first on
the PATH of the program alone: the program then takes it for the desktop's own chooser. Neither
is ever installed on the machine, where it would switch every other program and test to it.

Each run n records its arguments, one a line, in $ZENITY_STANDIN_DIR/args.<n> (as kdialog:
$KDIALOG_STANDIN_DIR), shows a window of its own process titled as --title= says (a program of
its own, as the chooser is), and waits for the run's answer in answer.<n>: a path, which it
prints (status 0), or nothing for Cancel (status 1). Ended by a signal, it goes with its window.
With no answer after 120 s it cancels.

Run under another name (as xdg-open, which the program runs for a web page), it shows its window
the same way, titled with that name, as a program the program started before its chooser.

As kdialog, which is run with --attach and the id of the window it belongs to, its window is a
modal transient of that window, as kdialog's own is; and a save answered with a file that exists
is first confirmed as kdialog confirms it (its "... already exists. Do you want to replace it?",
which cannot be turned off), answered Yes: the run records that question in asked.<n>.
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

XA_ATOM = 4
XA_CARDINAL = 6
XA_WINDOW = 33
XA_WM_TRANSIENT_FOR = 68
PROP_MODE_REPLACE = 0


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]


def main(argv):
    kdialog = os.path.basename(argv[0]) == "kdialog"
    variable = "KDIALOG_STANDIN_DIR" if kdialog else "ZENITY_STANDIN_DIR"
    folder = os.environ.get(variable) or sys.exit("chooser stand-in: no " + variable)
    run = 1 + sum(1 for name in os.listdir(folder) if name.startswith("args.") and "part" not in name)
    with open(os.path.join(folder, "args.%d.part" % run), "w") as out:
        out.write("".join(arg + "\n" for arg in argv[1:]))
    os.rename(os.path.join(folder, "args.%d.part" % run), os.path.join(folder, "args.%d" % run))
    title = next((arg[len("--title="):] for arg in argv[1:] if arg.startswith("--title=")),
                 os.path.basename(argv[0]))
    attached = argv[argv.index("--attach") + 1] if kdialog and "--attach" in argv[1:-1] else None

    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("chooser stand-in: cannot open the display")
    window = x11.XCreateSimpleWindow(display, x11.XDefaultRootWindow(display), 300, 300, 480, 320,
                                     0, 0, 0xe8e8e8)
    x11.XStoreName(display, window, title.encode())
    pid = ctypes.c_long(os.getpid())
    x11.XChangeProperty(display, window, x11.XInternAtom(display, b"_NET_WM_PID", 0), XA_CARDINAL,
                        32, PROP_MODE_REPLACE, ctypes.byref(pid), 1)
    if attached is not None:
        # A modal dialog of that window, as kdialog's own window is.
        owner = ctypes.c_ulong(int(attached, 0))
        x11.XChangeProperty(display, window, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PROP_MODE_REPLACE,
                            ctypes.byref(owner), 1)
        modal = ctypes.c_ulong(x11.XInternAtom(display, b"_NET_WM_STATE_MODAL", 0))
        x11.XChangeProperty(display, window, x11.XInternAtom(display, b"_NET_WM_STATE", 0), XA_ATOM,
                            32, PROP_MODE_REPLACE, ctypes.byref(modal), 1)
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
            if kdialog and "--getsavefilename" in argv and os.path.isfile(path):
                with open(os.path.join(folder, "asked.%d" % run), "w") as asked:
                    asked.write("%s already exists. Do you want to replace it?\n"
                                % os.path.basename(path))
            print(path)
            return
        time.sleep(0.05)
    sys.exit(1)


if __name__ == "__main__":
    main(sys.argv)
