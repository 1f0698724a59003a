#!/usr/bin/env python3
"""Writes layouts/menu.json, the menu screen: the way to the daily game and the friend
challenge (creating a code, typing a friend's code), with its help and statistics panels.

It borrows the daily screen's pieces (tiles, keys, panels, colours) from make_daily.py, so
both screens look alike. Run from the repository root:
    python3 tools/layouts/make_menu.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_daily as d  # noqa: E402

# Under the bar: the day label and the countdown, then the shown panel.
HEADER = 192
TILE, TILE_GAP = 84, 10
BUTTON_W, BUTTON_H = 400, 68
GREY_BUTTON = [80, 80, 80, 255]


def button(name, place, value, op, color=d.BUTTON_GREEN, glyph=None, size=22):
    kids = [d.label("T", d.stretch(), value, size, bold=True)]
    if glyph:
        kids = [d.label("Icon", d.center(-place["size"][0] / 2 + 36, 0, 40, 40), d.ICON[glyph],
                        22, font="icons"),
                d.label("T", d.center(18, 0, place["size"][0] - 84, 44), value, size, bold=True)]
    return d.obj(name, place, button={"onClick": op},
                 image={"color": color, "shape": "rounded", "radius": 12}, children=kids)


def tiles(tile_field, letter_field):
    """Five code tiles in a row, 5 tiles wide, centred in their parent."""
    width = 5 * TILE + 4 * TILE_GAP
    row = []
    for i in range(5):
        x = -width / 2 + TILE / 2 + i * (TILE + TILE_GAP)
        row.append(d.obj(
            "Tile", d.center(x, 0, TILE, TILE), bind=f"{tile_field}[{i}]",
            image={"color": d.DARK_TILE, "shape": "rounded", "radius": 6, "raycast": False},
            animator={"NewLetter": "pop-flip", "EraseLetter": "shrink"},
            children=[
                d.obj("Frame", d.stretch(),
                      image={"color": d.DARK_TILE, "shape": "frame", "radius": 6, "border": 3,
                             "raycast": False}),
                d.label("Letter", d.stretch(), "", 46, bind=f"{letter_field}[{i}]", bold=True),
            ]))
    return width, row


def top_bar():
    b, step = d.BUTTON, d.BUTTON + 1
    edge = 300 - b / 2
    bar = d.obj("TopBar", d.top(0, 4, 600, b), children=[
        d.obj("BarLine", d.bottom(0, -3, 600, 2), image={"color": [37, 37, 37, 255],
                                                        "raycast": False}),
        d.icon_button("DailyButton", d.center(-edge, 0, b, b), "left", "DailyWordle", size=34),
        d.icon_button("HelpButton", d.center(-edge + step, 0, b, b), "help", "OpenHelp",
                      size=34),
        d.label("Logo", d.center(0, 0, 240, 56), "KVELMO", 34, bold=True),
        d.icon_button("StatsButton", d.center(edge, 0, b, b), "stats", "OpenStats", size=34),
    ])
    # Over the panels and keys, on the right of a wide column.
    bar["wide"] = d.wide(d.top(d.KEYS_SIDE_X, 4, 600, b))
    return bar


def header():
    def at(y, h, wide_y):
        place = d.top(0, y, 400, h)
        place["wide"] = d.wide(d.top(d.BOARD_SIDE_X, wide_y, 400, h))
        return place
    return [
        d.label("DayLabel", at(88, 34, 10), "", 24, bind="text", bold=True),
        d.label("NextCaption", at(124, 24, 46), "Další slovo za", 18,
                color=[255, 255, 255, 200]),
        d.label("Countdown", at(150, 38, 72), "", 32, bind="timerText", bold=True),
    ]


# In a wide column: the header's room on the left, under the countdown.
WIDE_HEADER = 120


def below_header(name, bind, reference, children, active=True, bottom_gap=12):
    """The room under the countdown; its content grows with it, as the board does. In a wide
    column, beside the header, under the bar."""
    place = d.between(HEADER, bottom_gap, side=20)
    place["wide"] = d.wide({"anchor": [0.5, 0, 0.5, 1], "pos": [d.KEYS_SIDE_X, (12 - 90) / 2],
                            "size": [d.KEYS_SIDE_W - 40, -(90 + 12)]})
    o = d.obj(name, place, bind=bind, scaler={"reference": reference}, children=children)
    if not active:
        o["active"] = False
    return o


def main_panel():
    """The three ways on: today's word, a new challenge, a friend's code."""
    title_y = BUTTON_H + 28
    create_y = title_y + 30 + 14
    join_y = create_y + BUTTON_H + 20
    return below_header("MainPanel", "panelMenu", [BUTTON_W + 100, join_y + BUTTON_H + 40], [
        d.obj("Choices", d.center(0, 0, BUTTON_W, join_y + BUTTON_H), children=[
            button("Play", d.top(0, 0, BUTTON_W, BUTTON_H), "DENNÍ SLOVO", "StartGame",
                   glyph="calendar"),
            d.label("ChallengeTitle", d.top(0, title_y, BUTTON_W, 30), "VÝZVA PRO PŘÁTELE", 20,
                    color=[255, 255, 255, 200], bold=True),
            button("Create", d.top(0, create_y, BUTTON_W, BUTTON_H), "VYTVOŘIT VÝZVU",
                   "CreateWordle", GREY_BUTTON, glyph="invite"),
            button("Join", d.top(0, join_y, BUTTON_W, BUTTON_H), "ZADAT KÓD", "JoinGame",
                   GREY_BUTTON, glyph="lock"),
        ]),
        # The banner's consent, where the platform lets the player change it: in the room
        # under the choices, shown by the game only there.
        d.obj("Consent", d.bottom(0, 0, BUTTON_W, 36), bind="consentRow", active=False,
              button={"onClick": "ConsentOptions"},
              image={"color": [0, 0, 0, 0], "shape": "rounded", "radius": 10},
              children=[d.label("T", d.stretch(), "", 16, bind="consentText",
                                color=[255, 255, 255, 200])]),
    ])


def create_panel():
    width, row = tiles("panel2", "word2")
    small = (BUTTON_W - 16) / 2
    return below_header("CreatePanel", "panelCreate", [BUTTON_W + 100, 460], [
        d.obj("Content", d.center(0, 0, BUTTON_W + 40, 420), children=[
            d.label("Title", d.top(0, 0, 400, 36), "KÓD VÝZVY", 26, bold=True),
            d.obj("Code", d.top(0, 50, width, TILE), children=row),
            d.label("Hint", d.top(0, 146, 420, 60),
                    "Pošlete kód příteli: kdo ho zadá,\nhraje stejné slovo.", 18,
                    color=[255, 255, 255, 200]),
            button("Share", d.top(-(small + 16) / 2, 218, small, 60), "SDÍLET", "ShareCode",
                   glyph="share", size=20),
            button("PlayCode", d.top((small + 16) / 2, 218, small, 60), "HRÁT",
                   "CreateWordleCreate", glyph="right", size=20),
            button("Reroll", d.top(-(small + 16) / 2, 290, small, 60), "JINÉ SLOVO", "Reroll",
                   GREY_BUTTON, size=20),
            button("Back", d.top((small + 16) / 2, 290, small, 60), "ZPĚT", "GoBack", GREY_BUTTON,
                   glyph="left", size=20),
        ]),
    ], active=False)


def code_keys():
    """The Czech keys, as on the daily screen, with ENTER and the backspace."""
    return d.key_block(d.CZ_ROWS)


def code_panel():
    width, row = tiles("panel", "word1")
    # The code takes the room between the countdown and the keys, as the board does.
    area = d.between(HEADER, d.KEYS_BASE + d.BOARD_GAP, 0, 1 - d.KEYS_SHARE, 20)
    area["wide"] = d.wide({"anchor": [0.5, 0, 0.5, 1],
                           "pos": [d.BOARD_SIDE_X, (8 - WIDE_HEADER) / 2],
                           "size": [d.BOARD_SIDE_W, -(WIDE_HEADER + 8)]})
    return d.obj("CodePanel", d.stretch(), bind="panelCode", active=False, children=[
        d.obj("CodeArea", area, scaler={"reference": [BUTTON_W + 100, 256]}, children=[
            d.obj("Content", d.center(0, 0, BUTTON_W + 40, 236), children=[
                d.label("Title", d.top(0, 0, 420, 36), "KÓD OD PŘÍTELE", 26, bold=True),
                d.obj("Code", d.top(0, 50, width, TILE), children=row),
                button("Back", d.top(0, 162, 200, 60), "ZPĚT", "GoBack", GREY_BUTTON,
                       glyph="left", size=20),
            ]),
        ]),
        code_keys(),
    ])


def stat_panel():
    kids = [d.close_button("CloseStats", None, 460),
            d.label("Logo", d.top(0, 20, 300, 36), "STATISTIKY", 26, bold=True)]
    names = ["played", "winPercent", "currentStreak", "MaxStreak"]
    captions = ["Odehráno", "% výher", "Série", "Nejlepší série"]
    for i, (n, c) in enumerate(zip(names, captions)):
        kids.append(d.label(n, d.top(-165 + i * 110, 66, 100, 44), "0", 34, bind=n, bold=True))
        kids.append(d.label(f"Caption{i + 1}", d.top(-165 + i * 110, 112, 108, 44), c, 16))
    kids.append(d.label("Distribution", d.top(0, 170, 300, 28), "Na kolikátý pokus", 18,
                        bold=True))
    for k in range(1, 7):
        x = -175 + (k - 1) * 70
        kids.append(d.obj(f"Try{k}", d.top(x, 208, 60, 84),
                          image={"color": [58, 58, 58, 255], "shape": "rounded", "radius": 8,
                                 "raycast": False},
                          children=[
                              d.label("Number", d.top(0, 6, 56, 28), str(k), 18,
                                      color=[255, 255, 255, 200]),
                              d.label("Count", d.top(0, 36, 56, 40), "0", 26, bind=f"text{k}",
                                      bold=True),
                          ]))
    return d.panel("StatPanel", "statPanel", 460, 320, kids, animator=False)


HELP = ("Zahrajte si s přáteli stejné slovo.\n\n"
        "VYTVOŘIT VÝZVU vybere náhodné slovo a ukáže jeho pětipísmenný kód. Kód pošlete "
        "příteli, nebo slovo hned hrajte.\n\n"
        "ZADAT KÓD: napište kód, který vám poslal přítel, a stiskněte ENTER. Hraje se na "
        "šest pokusů jako denní slovo, ale do statistik se nepočítá.")


def help_panel():
    return d.panel("HelpPanel", "helpPanel", 500, 330, [
        d.close_button("CloseHelp", None, 500),
        d.label("Title", d.top(0, 20, 300, 40), "VÝZVA", 26, bold=True),
        d.label("HelpText", d.top(0, 76, 440, 224), HELP, 19, align="left"),
    ], animator=False)


def layout():
    column = d.column("PanelAll", [top_bar()] + header() + [main_panel(), create_panel(),
                                                            code_panel()])
    root = d.obj("Canvas", d.stretch(), tag="Player", scaler={"reference": [600, 600]},
                 children=[
                     d.obj("Main Camera", d.stretch(), camera=[50, 63, 75, 255]),
                     d.above_banner(column),
                     d.ads(),
                     d.obj("Backdrop", d.stretch(), bind="panelpanel", active=False,
                           image={"color": [0, 0, 0, 150]}),
                     d.above_banner(d.column("Panels", [stat_panel(), help_panel()])),
                     d.store_notice(),
                 ])
    return {
        "controller": "Menu",
        "values": {"menuAnswers": "code_answers.txt", "menuGuesses": "code_all.txt"},
        "root": root,
    }


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "layouts/menu.json"
    d.write(layout(), out)
