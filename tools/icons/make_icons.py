#!/usr/bin/env python3
"""Writes data/icons/icon_cz.png and icon_en.png, the reminder's large icons, also shown on the
house banner: a small board of coloured tiles, its top row spelling the game's colours as a
guess would take them. Plain zlib and struct, so it runs anywhere. From the repository root:
    python3 tools/icons/make_icons.py
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "layouts"))
from palette import colour  # noqa: E402  (the game's own table of mark colours)

GREEN = tuple(colour("Correct")[:3])
YELLOW = tuple(colour("Present")[:3])
GREY = tuple(colour("Absent", "Unthemed")[:3])
BACK = (50, 63, 75)
EMPTY = (80, 92, 104)

# Rows of the board, top first: the Czech icon finds the word on the third try, the English
# one on the second, so the two stay apart at a glance.
BOARDS = {
    "icon_cz": ["GYXXY", "XGYXG", "GGGGG"],
    "icon_en": ["XYGXX", "GGGGG", "....."],
}
COLOURS = {"G": GREEN, "Y": YELLOW, "X": GREY, ".": EMPTY}
SIZE, TILE, GAP = 192, 30, 6


def pixels(rows):
    width = 5 * TILE + 4 * GAP
    height = len(rows) * TILE + (len(rows) - 1) * GAP
    x0, y0 = (SIZE - width) // 2, (SIZE - height) // 2
    img = [[BACK] * SIZE for _ in range(SIZE)]
    for r, row in enumerate(rows):
        for c, ch in enumerate(row):
            for y in range(TILE):
                for x in range(TILE):
                    img[y0 + r * (TILE + GAP) + y][x0 + c * (TILE + GAP) + x] = COLOURS[ch]
    return img


def png(img):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in img)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    head = struct.pack(">IIBBBBB", len(img[0]), len(img), 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "data/icons"
    os.makedirs(out, exist_ok=True)
    for name, rows in BOARDS.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(png(pixels(rows)))
