#!/usr/bin/env python3
"""Writes layouts/challenge.json, the friend challenge's game.

It borrows the daily screen's pieces (make_daily.py) so both games look alike, but keeps one
fixed dark look: the challenge has no themes and no colour-blind palette. Run from the
repository root:
    python3 tools/layouts/make_challenge.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_daily as d  # noqa: E402

CAMERA = [50, 63, 75, 255]
TILE = [40, 40, 40, 255]
PANEL = [24, 24, 24, 255]

# Only letters a share code carries back: A to Z and the ten paired accented capitals. A key
# for any other letter could never be part of an accepted word.
ROWS = ["ĚŠČŘŽÝÁÍÉÚ", "QWERTZUIOP", "ASDFGHJKL", "YXCVBNM"]


def board():
    rows = d.tile_rows(TILE, frame=False)
    width, board_h = d.BOARD_W, d.BOARD_H
    area = d.between(d.HEADER, d.KEYS_BASE + d.BOARD_GAP, 0, 1 - d.KEYS_SHARE, d.BOARD_SIDE)
    area["wide"] = d.wide({"anchor": [0.5, 0, 0.5, 1], "pos": [d.BOARD_SIDE_X, (8 - 86) / 2],
                           "size": [d.BOARD_SIDE_W, -(86 + 8)]})
    return d.obj("PlayArea", area, scaler={"reference": [width + 18, board_h + 18]},
                 children=[d.obj("Board", d.center(0, 0, width, board_h), children=rows)])


def keys():
    return d.key_block(ROWS)


def top_bar():
    b = d.BUTTON
    bar = d.obj("TopBar", d.top(0, 4, 600, b), children=[
        d.obj("BarLine", d.bottom(0, -3, 600, 2), image={"color": [37, 37, 37, 255],
                                                        "raycast": False}),
        d.icon_button("BackButton", d.center(-300 + b / 2, 0, b, b), "left", "GoToMenu",
                      bind="backButton", size=34),
        dict(d.label("Logo", d.center(0, 0, 260, 56), "KVELMO", 34, bind="logoText", bold=True),
             tag="Logo"),
    ])
    bar["wide"] = d.wide(d.top(d.KEYS_SIDE_X, 4, 600, b))
    return bar


def menu_button(y):
    return d.obj("ToMenu", d.top(0, y, 240, 56), button={"onClick": "GoToMenu"},
                 image={"color": d.BUTTON_GREEN, "shape": "rounded", "radius": 12},
                 children=[d.label("T", d.stretch(), "ZPĚT DO MENU", 20, bold=True)])


def game_over_panel():
    cells = []
    cell, gap = 26, 4
    for n in range(1, 7):
        for i in range(5):
            x = -(5 * cell + 4 * gap) / 2 + cell / 2 + i * (cell + gap)
            cells.append(d.obj("Cell", d.top(x, 150 + (n - 1) * (cell + gap), cell, cell),
                               bind=f"afterPanel{n}[{i}]",
                               image={"color": TILE, "shape": "rounded", "radius": 3}))
    # Shown at once, without an opening animation; the way on is back to the menu.
    p = d.panel("GameOverPanel", "GameOverPanel", 440, 430, [
        d.label("Title", d.top(0, 24, 300, 30), "Hledané slovo", 22),
        d.label("Answer", d.top(0, 58, 380, 56), "", 44, bind="rightWord", bold=True),
        d.label("Encouragement", d.top(0, 116, 400, 30), "", 20, bind="loseText"),
    ] + cells + [menu_button(346)], animator=False)
    # Darker than the tiles, so the rows never played still show in the summary.
    p["children"][0]["image"]["color"] = PANEL
    return p


def bad_code_panel():
    return d.card_panel("BadCode", "badCode", 440, 260, [
        d.label("Text", d.top(0, 30, 380, 110),
                "Tuto výzvu nejde zahrát: její kód není pětipísmenné slovo. Vytvořte novou "
                "výzvu nebo zadejte kód znovu.", 21),
        menu_button(170),
    ], image_bind=None)


def layout():
    subtitle_at = d.top(0, d.BUTTON + 10, 400, d.BUTTON)
    subtitle_at["wide"] = d.wide(d.top(d.BOARD_SIDE_X, 4, d.BOARD_SIDE_W, d.BUTTON))
    notice_at = d.top(0, d.BUTTON + 10, 584, d.STORE_NOTICE_H)
    notice_at["wide"] = d.wide(d.top(d.BOARD_SIDE_X, 8, d.BOARD_SIDE_W, d.STORE_NOTICE_H))
    column = d.column("PanelAll", [
        top_bar(),
        d.label("Subtitle", subtitle_at, "Výzva od kamaráda", 20, bind="subtitle"),
        board(),
        keys(),
        # No banner's room here: the notice takes the subtitle's place.
        d.store_notice(notice_at),
    ])
    # The keys look for the object tagged "Player" to hand their presses on.
    root = d.obj("Canvas", d.stretch(), tag="Player", scaler={"reference": [600, 600]},
                 children=[
                     d.obj("Main Camera", d.stretch(), camera=CAMERA),
                     column,
                     d.obj("Backdrop", d.stretch(), bind="GameOverPanelBack", active=False,
                           image={"color": [0, 0, 0, 150]}),
                     d.column("Panels", [game_over_panel()]),
                     bad_code_panel(),
                 ])
    return {
        "controller": "PlayerWithCode",
        "values": {"englishGuesses": "code_all.txt", "englishAnswers": "code_answers.txt"},
        "root": root,
    }


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "layouts/challenge.json"
    d.write(layout(), out)
