#!/usr/bin/env python3
"""Prints where a window's drawn content lies, for the window smoke test.

Usage: window_content.py WINDOW_ID

Reads the window's pixels from the X server (libX11 through ctypes) and takes
the most common colour as the background. Prints one line:
"width height left top right bottom" where left..bottom bound every pixel
that differs from the background (all -1 when there is none).
"""
import collections
import ctypes
import ctypes.util
import sys


class XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
    ]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("padding", ctypes.c_char * 256)]


def load_xlib():
    # By its usual name first: find_library runs ldconfig, which can take a
    # second on a busy machine.
    try:
        return ctypes.CDLL("libX11.so.6")
    except OSError:
        return ctypes.CDLL(ctypes.util.find_library("X11"))


def window_pixels(window):
    """The window's pixels as rows of (r, g, b) byte triples, and the most
    common of them (the background)."""
    xlib = load_xlib()
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
    xlib.XGetImage.restype = ctypes.POINTER(XImage)
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                               ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    attributes = XWindowAttributes()
    xlib.XGetWindowAttributes(display, window, ctypes.byref(attributes))
    width, height = attributes.width, attributes.height
    z_pixmap, all_planes = 2, 0xFFFFFFFF
    image = xlib.XGetImage(display, window, 0, 0, width, height, all_planes, z_pixmap)
    if not image or image.contents.bits_per_pixel != 32:
        sys.exit("cannot read the window's pixels")
    stride = image.contents.bytes_per_line
    data = ctypes.string_at(image.contents.data, stride * height)
    rows = [[data[y * stride + 4 * x: y * stride + 4 * x + 3] for x in range(width)] for y in range(height)]
    background = collections.Counter(pixel for row in rows for pixel in row).most_common(1)[0][0]
    return rows, background


def main():
    window = int(sys.argv[1], 0)
    rows, background = window_pixels(window)
    height, width = len(rows), len(rows[0]) if rows else 0
    left, top, right, bottom = width, height, -1, -1
    for y, row in enumerate(rows):
        xs = [x for x, pixel in enumerate(row) if pixel != background]
        if xs:
            left, right = min(left, xs[0]), max(right, xs[-1])
            top, bottom = min(top, y), y
    if right < 0:
        left = top = -1
    print(width, height, left, top, right, bottom)


if __name__ == "__main__":
    main()
