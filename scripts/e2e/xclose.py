#!/usr/bin/env python3
"""A window manager's close request on a display that has no window manager (libX11 only).

  xclose.py hold        interns WM_PROTOCOLS and WM_DELETE_WINDOW and keeps its connection
                        open until it is ended or the display goes: a JUCE window takes close
                        requests only when the server knew these atoms as the program started,
                        and the display keeps them while a client stays connected
  xclose.py close ID    sends window ID the WM_DELETE_WINDOW client message a window manager
                        sends for the title bar's close button or Alt+F4
"""
import ctypes
import ctypes.util
import select
import signal
import sys

CLIENT_MESSAGE = 33
NO_EVENT_MASK = 0
CURRENT_TIME = 0


class ClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class Event(ctypes.Union):
    _fields_ = [("client", ClientMessageEvent), ("pad", ctypes.c_long * 24)]


x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                           ctypes.POINTER(Event)]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
x11.XPending.argtypes = [ctypes.c_void_p]


def main(argv):
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("xclose.py: cannot open the display")
    protocols = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    delete_window = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSync(display, 0)
    if argv[1:] == ["hold"]:
        # Until ended, or until the display goes (Xlib exits when it reads the end of the
        # connection), so that a run that stops early leaves no such client behind.
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
        connection = x11.XConnectionNumber(display)
        while True:
            select.select([connection], [], [])
            x11.XPending(display)
    if len(argv) != 3 or argv[1] != "close":
        sys.exit(__doc__)
    event = Event()
    event.client.type = CLIENT_MESSAGE
    event.client.window = int(argv[2], 0)
    event.client.message_type = protocols
    event.client.format = 32
    event.client.data[0] = delete_window
    event.client.data[1] = CURRENT_TIME
    if not x11.XSendEvent(display, event.client.window, 0, NO_EVENT_MASK, ctypes.byref(event)):
        sys.exit("xclose.py: the close request could not be sent")
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)


if __name__ == "__main__":
    main(sys.argv)
