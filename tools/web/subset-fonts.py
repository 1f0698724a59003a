#!/usr/bin/env python3
"""Cuts the three fonts the painter draws with down to the glyphs the game can show: every
character of the layouts, the word lists and the game's own strings, plus printable ASCII.
    tools/web/subset-fonts.py SOURCE_DIR OUT_DIR
Reads the installed font packages (fonts-dejavu-core, fonts-font-awesome); runs pyftsubset.
Only what the painter reads stays: the outlines, the metrics and the plain kerning table (as
the desktop draws them from the installed fonts), not the tables for shaping and hinting. The
DejaVu licence, which fills half of each font's name table, sits beside them as a file."""
import glob
import json
import os
import shutil
import subprocess
import sys
import unicodedata

# The names kept: the copyright notice, the family, style, full name, version and PostScript
# name (Font Awesome's names are short: all of them).
DEJAVU_NAMES = "0,1,2,3,4,5,6"
FONTS = [
    ("DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", DEJAVU_NAMES),
    ("DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", DEJAVU_NAMES),
    ("fontawesome-webfont.ttf", "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf",
     "*"),
]
DEJAVU_LICENSE = ("DejaVu-LICENSE.txt", "/usr/share/doc/fonts-dejavu-core/copyright")


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def characters(src):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for path in glob.glob(os.path.join(src, "layouts", "*.json")):
        with open(path, encoding="utf-8") as f:
            for s in strings(json.load(f)):
                chars.update(s)
    for pattern in ("data/*.txt", "Scripts/*.cpp", "Scripts/*.h", "Scripts/Ad/*.cpp",
                    "Scripts/Ad/*.h", "state/*.cpp", "state/*.h"):
        for path in glob.glob(os.path.join(src, pattern)):
            with open(path, encoding="utf-8") as f:
                chars.update(f.read())
    # Lower case too: the game upper-cases what it shows, but a typed key may come lower.
    chars.update(c.lower() for c in list(chars))
    chars.update(c.upper() for c in list(chars) if len(c.upper()) == 1)
    # Font Awesome's icons are private-use characters, which Python does not call printable.
    return sorted(c for c in chars if c.isprintable() or unicodedata.category(c) == "Co")


def main():
    src, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    codes = ",".join("U+%04X" % ord(c) for c in characters(src))
    for name, installed, names in FONTS + [DEJAVU_LICENSE + (None,)]:
        if not os.path.exists(installed):
            sys.exit("subset-fonts: %s is missing (Debian packages fonts-dejavu-core and "
                     "fonts-font-awesome)" % installed)
        if names is None:
            shutil.copyfile(installed, os.path.join(out, name))
            continue
        subprocess.run(["pyftsubset", installed, "--unicodes=" + codes,
                        "--output-file=" + os.path.join(out, name), "--legacy-kern",
                        "--no-hinting", "--desubroutinize", "--name-IDs=" + names,
                        "--notdef-outline", "--drop-tables+=FFTM,GDEF,GPOS,GSUB,MATH"],
                       check=True)


if __name__ == "__main__":
    main()
