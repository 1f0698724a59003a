"""The colours of the marks, read from the game's own table (state/Palette.inc), so a layout
shows exactly what the game paints."""
import os
import re

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "state",
                     "Palette.inc")
ROW = re.compile(r"^KV_SWATCH\((\w+),\s*(\w+),\s*(\w+),\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)\)",
                 re.M)


def _rows():
    with open(TABLE, encoding="utf-8") as f:
        return [(w, t, s, [int(v) for v in rgba]) for w, t, s, *rgba in ROW.findall(f.read())]


_TABLE = _rows()


def colour(what, theme="Any", scheme="Normal"):
    """The first row of the table that fits, as the game takes it; Any fits every theme or
    palette."""
    for w, t, s, rgba in _TABLE:
        if w == what and t in (theme, "Any") and s in (scheme, "Any"):
            return list(rgba)
    raise KeyError(f"no colour for {what} in theme {theme}, palette {scheme}")


CORRECT = colour("Correct")
PRESENT = colour("Present")


def _luminance(rgba):
    def linear(v):
        v = v / 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(v) for v in rgba[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def letter_on(face, letter=None):
    """The letter on a tile of colour `face`, as the game draws it (state/Palette.cpp): a light
    letter that reads under 3:1 there is drawn dark."""
    letter = list(letter or colour("TileLetter"))
    dark = colour("DarkLetter")
    lf, ll = _luminance(face), _luminance(letter)
    ratio = (max(lf, ll) + 0.05) / (min(lf, ll) + 0.05)
    return dark if ll > _luminance(dark) and ratio < 3 else letter
