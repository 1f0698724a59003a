#!/usr/bin/env python3
"""Draws the launcher's icons for the hicolor theme: the Czech reminder icon's board
(tools/icons/make_icons.py) at each size, each tile's edge shaded by the share of the pixel it
covers, so small sizes stay sharp and 192 pixels gives data/icons/icon_cz.png exactly.
    python3 packaging/make_app_icons.py OUT_DIR NAME SIZE...
writes OUT_DIR/SIZExSIZE/apps/NAME.png.
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location(
    "make_icons", os.path.join(HERE, "..", "tools", "icons", "make_icons.py"))
icons = importlib.util.module_from_spec(spec)
spec.loader.exec_module(icons)


def spans(count, size, gap, start, scale):
    """[a, b) of each tile along one axis, in pixels of the scaled icon."""
    return [((start + i * (size + gap)) * scale, (start + i * (size + gap) + size) * scale)
            for i in range(count)]


def cover(lo, hi, n):
    """Per pixel 0..n-1, how much of [lo, hi) it holds."""
    return [max(0.0, min(hi, p + 1) - max(lo, p)) for p in range(n)]


def draw(rows, side):
    scale = side / icons.SIZE
    width = 5 * icons.TILE + 4 * icons.GAP
    height = len(rows) * icons.TILE + (len(rows) - 1) * icons.GAP
    x0, y0 = (icons.SIZE - width) // 2, (icons.SIZE - height) // 2
    cols = [cover(a, b, side) for a, b in spans(5, icons.TILE, icons.GAP, x0, scale)]
    lines = [cover(a, b, side) for a, b in spans(len(rows), icons.TILE, icons.GAP, y0, scale)]
    img = []
    for y in range(side):
        row = []
        for x in range(side):
            rest = 1.0
            acc = [0.0, 0.0, 0.0]
            for r, ch_row in enumerate(rows):
                fy = lines[r][y]
                if not fy:
                    continue
                for c, ch in enumerate(ch_row):
                    f = fy * cols[c][x]
                    if f:
                        colour = icons.COLOURS[ch]
                        for k in range(3):
                            acc[k] += f * colour[k]
                        rest -= f
            row.append(tuple(int(round(acc[k] + rest * icons.BACK[k])) for k in range(3)))
        img.append(row)
    return img


if __name__ == "__main__":
    out, name, sizes = sys.argv[1], sys.argv[2], [int(s) for s in sys.argv[3:]]
    for side in sizes:
        folder = os.path.join(out, f"{side}x{side}", "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(icons.png(draw(icons.BOARDS["icon_cz"], side)))
