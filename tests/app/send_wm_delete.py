#!/usr/bin/env python3
"""Asks a window to close the way a window manager does when the user clicks
its close button: a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW,
sent to the window itself (libX11 through ctypes).

Usage: send_wm_delete.py WINDOW_ID [SECONDS]
With SECONDS, also waits until the program has taken the message in: a
_NET_WM_PING sent right after it is answered only once the program has
handled the messages before it. Fails when the answer has not come within
SECONDS. (Only for a program that goes on running after the message: one
that ends at once may never answer.)
"""
import ctypes
import select
import sys
import time

from window_content import load_xlib

CLIENT_MESSAGE = 33
STRUCTURE_NOTIFY_MASK = 1 << 17
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
    ]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def declare(xlib):
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(XEvent)]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]
    xlib.XPending.argtypes = [ctypes.c_void_p]
    xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]


def send_protocol_message(xlib, display, window, protocols, protocol):
    event = XEvent()
    event.xclient.type = CLIENT_MESSAGE
    event.xclient.display = display
    event.xclient.window = window
    event.xclient.message_type = protocols
    event.xclient.format = 32
    event.xclient.data[0] = protocol
    event.xclient.data[1] = 0  # CurrentTime
    event.xclient.data[2] = window
    if not xlib.XSendEvent(display, window, False, 0, ctypes.byref(event)):
        sys.exit("the message could not be sent")


def wait_for_ping_answer(xlib, display, window, protocols, ping, seconds):
    deadline = time.monotonic() + seconds
    event = XEvent()
    while True:
        while xlib.XPending(display):
            xlib.XNextEvent(display, ctypes.byref(event))
            message = event.xclient
            if (event.type == CLIENT_MESSAGE and message.message_type == protocols
                    and message.data[0] == ping and message.data[2] == window):
                return
        left = deadline - time.monotonic()
        if left <= 0:
            sys.exit("the program did not answer within %d seconds" % seconds)
        select.select([xlib.XConnectionNumber(display)], [], [], left)


def main():
    window = int(sys.argv[1], 0)
    seconds = int(sys.argv[2]) if len(sys.argv) > 2 else None
    xlib = load_xlib()
    declare(xlib)
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    protocols = xlib.XInternAtom(display, b"WM_PROTOCOLS", False)
    ping = xlib.XInternAtom(display, b"_NET_WM_PING", False)
    # The answer to a ping goes to the root window.
    xlib.XSelectInput(display, xlib.XDefaultRootWindow(display), STRUCTURE_NOTIFY_MASK | SUBSTRUCTURE_NOTIFY_MASK)
    send_protocol_message(xlib, display, window, protocols, xlib.XInternAtom(display, b"WM_DELETE_WINDOW", False))
    if seconds is not None:
        send_protocol_message(xlib, display, window, protocols, ping)
    xlib.XFlush(display)
    if seconds is not None:
        wait_for_ping_answer(xlib, display, window, protocols, ping, seconds)
    xlib.XCloseDisplay(display)


if __name__ == "__main__":
    main()
