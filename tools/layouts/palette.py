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
