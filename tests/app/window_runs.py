#!/usr/bin/env python3
"""Prints where a window has drawn something along one line, so that a test
can find widgets on it without knowing font sizes.

Usage: window_runs.py WINDOW_ID column X | row Y

Prints one "start end" line per run of pixels (along column X, top to
bottom, or along row Y, left to right) that differ from the window's
background, ends included. The background is the colour of the window's top
left pixel (on both screens only the window's own colour is drawn there).
"""
import sys

from window_content import window_pixels


def runs(pixels, background):
    found, start = [], None
    for position, pixel in enumerate(pixels + [background]):
        if pixel != background and start is None:
            start = position
        elif pixel == background and start is not None:
            found.append((start, position - 1))
            start = None
    return found


def main():
    window, direction, where = int(sys.argv[1], 0), sys.argv[2], int(sys.argv[3])
    rows, _ = window_pixels(window)
    background = rows[0][0]
    line = [row[where] for row in rows] if direction == "column" else list(rows[where])
    for start, end in runs(line, background):
        print(start, end)


if __name__ == "__main__":
    main()
