#!/usr/bin/env python3
"""Writes the desktop's own panels over the game: layouts/consent.json (the consent card for
the banner) and layouts/banner.json (the house banner's strip).

    tools/layouts/make_overlays.py [OUT_DIR]   (default: layouts/ of the repository)

Objects tagged "cz" or "en" show in that language only.
"""
import json
import os
import sys

WHITE = [255, 255, 255, 255]
CENTRE = [0.5, 0.5, 0.5, 0.5]
STRETCH = [0, 0, 1, 1]


def obj(name, anchor, pos, size, **kw):
    o = {"name": name, "anchor": anchor, "pos": pos, "size": size}
    o.update(kw)
    return o


def text(value, size, bold=False, align="center"):
    return {"value": value, "size": size, "bold": bold, "color": WHITE, "align": align}


def both(name, anchor, pos, size, cz, en, size_px, bold=False, **kw):
    """The same label twice, one a language."""
    return [obj(name, anchor, pos, size, tag="cz", text=text(cz, size_px, bold), **kw),
            obj(name, anchor, pos, size, tag="en", text=text(en, size_px, bold), **kw)]


def button(name, y, size, op, color, cz, en, size_px, bold):
    return obj(name, CENTRE, [0, -y], size, button={"onClick": op},
               image={"color": color, "shape": "rounded", "radius": 12},
               children=both("T", STRETCH, [0, 0], [0, 0], cz, en, size_px, bold))


def consent():
    card = obj("Card", CENTRE, [0, 0], [500, 380],
               image={"color": [40, 40, 40, 255], "shape": "rounded", "radius": 18},
               animator={"open": "fade-scale-in"},
               children=both("Title", CENTRE, [0, 150], [440, 40], "Reklama", "Ads", 26, True)
               + both("Body", CENTRE, [0, 75], [440, 100],
                      "Pod hrou se ukazuje náš vlastní banner,\nbez sledování. Smíme?",
                      "Below the game we show our own banner,\nwith no tracking. May we?", 19)
               + [button("Agree", 20, [400, 56], "Agree", [43, 140, 87, 255],
                         "SOUHLASÍM", "I AGREE", 20, True),
                  button("Decline", 88, [400, 50], "Decline", [80, 80, 80, 255],
                         "NESOUHLASÍM", "I DECLINE", 18, False),
                  obj("Privacy", CENTRE, [0, -148], [440, 44], button={"onClick": "Privacy"},
                      image={"color": [0, 0, 0, 0]},
                      children=both("T", STRETCH, [0, 0], [0, 0], "Zásady ochrany soukromí",
                                    "Privacy policy", 16))])
    root = obj("ConsentCard", STRETCH, [0, 0], [0, 0], scaler={"reference": [600, 600]},
               children=[obj("Backdrop", STRETCH, [0, 0], [0, 0],
                             image={"color": [0, 0, 0, 160]}), card])
    return {"controller": "ConsentCard", "root": root}


def banner():
    # The front end lends the strip to the room the game leaves for it, so it is drawn with
    # the game; its parts are laid out in units of the room's height. The dimming goes over
    # the icon's picture, which is drawn after the game, while a panel's backdrop is shown.
    strip = obj("Strip", STRETCH, [0, 0], [0, 0], bind="strip",
                image={"color": [30, 38, 46, 255]}, scaler={"reference": [100, 100]},
                children=[obj("Icon", [0, 0.5, 0, 0.5], [50, 0], [80, 80], bind="icon")]
                + both("Text", STRETCH, [45, 0], [-110, 0], "Vyzvi kamaráda",
                       "Challenge a friend", 30, True))
    dim = obj("Dim", [0, 0, 0, 0], [0, 0], [0, 0], bind="dim", active=False,
              image={"color": [0, 0, 0, 150], "raycast": False})
    root = obj("HouseBanner", STRETCH, [0, 0], [0, 0], children=[strip, dim])
    return {"controller": "HouseBanner", "root": root}


def write(path, layout):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(layout, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "layouts")
    os.makedirs(out, exist_ok=True)
    write(os.path.join(out, "consent.json"), consent())
    write(os.path.join(out, "banner.json"), banner())


if __name__ == "__main__":
    main()
