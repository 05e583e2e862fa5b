#!/usr/bin/env python3
"""Prints the lines of dark text a window shows between two columns, so that a
test can find the rows of a list without knowing font sizes.

Usage: text_lines.py WINDOW_ID LEFT RIGHT

Prints one "top bottom" line per run of pixel rows, top to bottom, in which
some pixel from column LEFT to column RIGHT (both included) is dark (every
channel below 110), ends included.
"""
import sys

from window_content import window_pixels


def is_dark(pixel):
    return max(pixel) < 110


def main():
    window, left, right = int(sys.argv[1], 0), int(sys.argv[2]), int(sys.argv[3])
    rows, _ = window_pixels(window)
    start = None
    for y, row in enumerate(rows + [[]]):
        dark = any(is_dark(pixel) for pixel in row[left:right + 1])
        if dark and start is None:
            start = y
        elif not dark and start is not None:
            print(start, y - 1)
            start = None


if __name__ == "__main__":
    main()
