#!/usr/bin/env python3
"""Writes layouts/start.json, the start screen.

It shares the daily screen's look through make_daily's helpers: the same background, column,
tiles and panels. Run from the repository root:
    python3 tools/layouts/make_start.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_daily as d  # noqa: E402
import palette  # noqa: E402

GREEN = palette.CORRECT
YELLOW = palette.PRESENT
GREY = palette.colour("Absent", "Unthemed")

# The logo is the game's name on a row of tiles, coloured as a guess on the board would be.
LOGO_TILE, LOGO_GAP = 70, 8
LOGO_COLORS = [GREEN, YELLOW, GREY, GREEN, GREY, YELLOW]


def logo():
    n = len(LOGO_COLORS)
    width = n * LOGO_TILE + (n - 1) * LOGO_GAP
    tiles = []
    for i, color in enumerate(LOGO_COLORS):
        x = -width / 2 + LOGO_TILE / 2 + i * (LOGO_TILE + LOGO_GAP)
        tiles.append(d.obj("Tile", d.center(x, 0, LOGO_TILE, LOGO_TILE), bind=f"logoLetters[{i}]",
                           image={"color": color, "shape": "rounded", "radius": 6,
                                  "raycast": False},
                           children=[d.label("Letter", d.stretch(), "", 42, bold=True)]))
    # The picture of the chosen language; the painter draws no pictures, so it stays clear
    # and the tiles spell the name.
    return d.obj("Logo", d.center(0, -50, width, LOGO_TILE), bind="logo", tag="Logo",
                 image={"color": [0, 0, 0, 0], "sprite": "logo_cs", "raycast": False},
                 children=tiles)


def consent():
    """Hidden at start: the daily screen follows a tenth of a second later, so a consent panel
    shown here would only flash. The daily screen's menu keeps the privacy page within reach."""
    w, h = 460, 330
    return d.card_panel("Gdpr", "gdpr", w, h, [
        d.label("Title", d.top(0, 24, 400, 36), "Soukromí · Privacy", 26, bold=True),
        d.label("Body", d.top(0, 72, 400, 100),
                "Hra ukládá jen vaše výsledky a nastavení, a to v tomto zařízení.\n"
                "The game keeps only your results and settings, on this device.", 19),
        d.obj("Agree", d.top(0, 188, 300, 56), bind="agreeButton", button={"onClick": "Agree"},
              image={"color": d.BUTTON_GREEN, "shape": "rounded", "radius": 12},
              children=[d.label("T", d.stretch(), "SOUHLASÍM · I AGREE", 20, bold=True)]),
        d.obj("Privacy", d.top(0, 256, 420, 48), bind="privacyButton",
              button={"onClick": "PrivacyPolicy"},
              image={"color": [0, 0, 0, 0], "shape": "rounded", "radius": 12},
              children=[d.label("T", d.stretch(), "Zásady ochrany soukromí · Privacy policy",
                                17)]),
    ], image_bind=None)


def layout():
    column = d.obj("PanelAll", d.stretch(), keepInside=True, maxAspect=d.COLUMN[0] / d.COLUMN[1],
                   scaler={"reference": d.COLUMN}, children=[
                       logo(),
                       d.label("Loading", d.center(0, 30, 440, 40), "", 22, bind="text",
                               color=[255, 255, 255, 200]),
                   ])
    # The reminder is rescheduled at every launch, which always passes through this screen.
    root = d.obj("Canvas", d.stretch(), scaler={"reference": [600, 600]},
                 scripts=["Notification"], children=[
        d.obj("Main Camera", d.stretch(), camera=[50, 63, 75, 255]),
        column,
        consent(),
        d.store_notice(),
    ])
    return {
        "controller": "StartScript",
        "values": {"en": "logo_en", "cs": "logo_cs"},
        "root": root,
    }


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "layouts/start.json"
    d.write(layout(), out)
