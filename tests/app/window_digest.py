#!/usr/bin/env python3
"""Prints a digest of a window's pixels, so that a test can tell whether what
the window shows changed (or came back to what it was).

Usage: window_digest.py WINDOW_ID
"""
import hashlib
import sys

from window_content import window_pixels


def main():
    rows, _ = window_pixels(int(sys.argv[1], 0))
    digest = hashlib.sha1()
    for row in rows:
        digest.update(b"".join(row))
    print(digest.hexdigest())


if __name__ == "__main__":
    main()
