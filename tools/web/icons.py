#!/usr/bin/env python3
"""Writes the web app's icons, drawn for a launcher rather than cut from the game's board:
one large green tile with the game's initial, readable at 48 pixels.
    tools/web/icons.py OUT_DIR
icon-192.png and icon-512.png ("any"): a rounded square on a clear ground, as launchers show
an icon that brings its own shape. maskable-512.png ("maskable"): the ground fills the square
and the tile keeps inside the central circle (radius 40 %) that every launcher's mask leaves.
preview.png: the picture a messenger shows for a shared link (1200 x 630).
Plain zlib and struct (tools/icons/make_icons.py writes the PNGs), antialiased by sampling
each pixel several times."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "icons"))
import make_icons  # noqa: E402

BACK = make_icons.BACK
GREEN = make_icons.GREEN
WHITE = (255, 255, 255)


def rounded(x, y, x0, y0, x1, y1, r):
    """Whether (x, y) lies in the rectangle with corners of radius r (all in 0..1 units)."""
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def convex(x, y, points):
    """Whether (x, y) lies in the convex polygon (corners in order)."""
    sign = 0
    for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
        c = (bx - ax) * (y - ay) - (by - ay) * (x - ax)
        if c:
            if sign and (c > 0) != (sign > 0):
                return False
            sign = c
    return True


def letter_k(x, y, x0, y0, s):
    """A bold K in the square (x0, y0, s): a stem and two arms."""
    u, v = (x - x0) / s, (y - y0) / s
    w = 0.19  # stroke width
    stem = 0.14 <= u <= 0.14 + w and 0.1 <= v <= 0.9
    upper = convex(u, v, [(0.3, 0.52), (0.66, 0.1), (0.9, 0.1), (0.44, 0.62)])
    lower = convex(u, v, [(0.42, 0.4), (0.9, 0.9), (0.66, 0.9), (0.3, 0.56)])
    return stem or upper or lower


def draw(size, maskable):
    """RGBA rows of the icon at `size` pixels."""
    if maskable:
        ground = lambda x, y: True  # noqa: E731
        t0, t1 = 0.24, 0.76  # inside the safe circle: its corners at 0.37 of the centre
    else:
        ground = lambda x, y: rounded(x, y, 0.02, 0.02, 0.98, 0.98, 0.22)  # noqa: E731
        t0, t1 = 0.17, 0.83
    n = 4 if size <= 256 else 2
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    x, y = (px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size
                    if not ground(x, y):
                        continue
                    if letter_k(x, y, t0 + 0.08 * (t1 - t0), t0 + 0.08 * (t1 - t0), 0.84 * (t1 - t0)):
                        c = WHITE
                    elif rounded(x, y, t0, t0, t1, t1, 0.16 * (t1 - t0)):
                        c = GREEN
                    else:
                        c = BACK
                    acc[0] += c[0]
                    acc[1] += c[1]
                    acc[2] += c[2]
                    acc[3] += 255
            k = n * n
            a = acc[3] // k
            # Colour unweighted by the clear samples, so edges do not darken.
            inside = max(1, acc[3] // 255)
            row += bytes([acc[0] // inside, acc[1] // inside, acc[2] // inside, a]) if a else b"\0\0\0\0"
        rows.append(bytes(row))
    return rows


def png(rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, data):
        body = kind + data
        return (make_icons.struct.pack(">I", len(data)) + body +
                make_icons.struct.pack(">I", make_icons.zlib.crc32(body)))

    head = make_icons.struct.pack(">IIBBBBB", len(rows[0]) // 4, len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) +
            chunk(b"IDAT", make_icons.zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def preview(width, height, icon):
    """A shared link's picture: the icon on the game's ground, in the middle (RGBA rows)."""
    size = len(icon)
    x0, y0 = (width - size) // 2, (height - size) // 2
    ground = bytes(BACK) + b"\xff"
    rows = []
    for y in range(height):
        row = bytearray(ground * width)
        if y0 <= y < y0 + size:
            src = icon[y - y0]
            for x in range(size):
                r, g, b, a = src[4 * x:4 * x + 4]
                if a:
                    at = 4 * (x0 + x)
                    for i, c in enumerate((r, g, b)):
                        row[at + i] = (c * a + row[at + i] * (255 - a)) // 255
        rows.append(bytes(row))
    return rows


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    icon = draw(512, False)
    pictures = {"icon-192.png": draw(192, False), "icon-512.png": icon,
                "maskable-512.png": draw(512, True), "preview.png": preview(1200, 630, icon)}
    for name, rows in pictures.items():
        with open(os.path.join(out, name + ".tmp"), "wb") as f:
            f.write(png(rows))
        os.replace(os.path.join(out, name + ".tmp"), os.path.join(out, name))


if __name__ == "__main__":
    main()
