#!/usr/bin/env python3
"""Writes the web app's icons (192 and 512 pixels) from the same board as the game's own
icons (tools/icons/make_icons.py), drawn afresh at each size rather than scaled.
    tools/web/icons.py OUT_DIR"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "icons"))
import make_icons  # noqa: E402


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for size in (192, 512):
        # A margin around the board, so a launcher's rounded corners do not cut tiles.
        make_icons.SIZE = size
        make_icons.TILE = size * 24 // 192
        make_icons.GAP = size * 5 // 192
        with open(os.path.join(out, "icon-%d.png" % size), "wb") as f:
            f.write(make_icons.png(make_icons.pixels(make_icons.BOARDS["icon_cz"])))


if __name__ == "__main__":
    main()
