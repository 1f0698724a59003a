#!/usr/bin/env python3
"""Writes layouts/daily.json, the daily screen.

The board and the two keyboards are regular grids, so they are generated here rather than
typed by hand; everything else is spelled out below. Run from the repository root:
    python3 tools/layouts/make_daily.py
"""
import json
import sys

import palette

WHITE = [255, 255, 255, 255]
BLACK = [0, 0, 0, 255]
DARK_TILE = [40, 40, 40, 255]

# Font Awesome 4 glyphs used as icons.
ICON = {
    "menu": "\uf0c9", "help": "\uf059", "stats": "\uf080", "calendar": "\uf073",
    "share": "\uf1e0", "close": "\uf00d", "star": "\uf005", "left": "\uf053", "right": "\uf054",
    "book": "\uf02d", "contrast": "\uf042", "moon": "\uf186", "star_o": "\uf006",
    "globe": "\uf0ac", "lock": "\uf023", "invite": "\uf234", "clock": "\uf017",
}

CZ_ROWS = ["ĚŠČŘŽÝÁÍÉÚŮ", "QWERTZUIOPÓ", "ASDFGHJKLĎŤ", "YXCVBNMŇ"]
EN_ROWS = ["QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"]

# The game is a phone-shaped column, centred on wide screens, laid out 600 units wide and at
# least 900 tall. From the top: the bar and the day label, the board, the keys.
COLUMN = [600, 900]
# Header buttons and day arrows: 74 units is 44 dp on a phone 360 dp wide.
BUTTON = 74
HEADER = 2 * BUTTON + 14
# A landscape phone cannot hold the board and keys a finger can hit one above the other: from
# this width to height the game area lays them side by side, board left and keys right, in a
# wide column of these units.
WIDE_FROM = 1.6
WIDE = [1240, 560]
WIDE_MAX = 2.6
# In the wide column: the board's side and the keys' side, by their centres and widths.
BOARD_SIDE_X, BOARD_SIDE_W = -370, 480
KEYS_SIDE_X, KEYS_SIDE_W = 250, 720
# The keys take a share of the column's height, so a tall phone gets taller keys as well as
# a larger board.
KEYS_SHARE, KEYS_BASE, KEYS_BOTTOM, KEYS_SIDE = 0.2, 120, 12, 8
BOARD_GAP, BOARD_SIDE = 10, 10
# Enter and Backspace serve both keyboards, so the bottom row has one height in both; at a
# quarter the Czech rows are all alike, and none is below a fingertip on a 16:9 phone.
BOTTOM_ROW = 0.25
WIDE_KEY = 0.14  # of the keyboard's width: Enter and Backspace


def top(x, y, w, h):
    """Centre x offset, top edge y below the parent's top."""
    return {"anchor": [0.5, 0, 0.5, 0], "pos": [x, -(y + h / 2)], "size": [w, h]}


def bottom(x, y, w, h):
    """Centre x offset, bottom edge y above the parent's bottom."""
    return {"anchor": [0.5, 1, 0.5, 1], "pos": [x, y + h / 2], "size": [w, h]}


def center(x, y, w, h):
    """Centre offset from the parent's centre, y down."""
    return {"anchor": [0.5, 0.5, 0.5, 0.5], "pos": [x, -y], "size": [w, h]}


def stretch():
    return {"anchor": [0, 0, 1, 1], "pos": [0, 0], "size": [0, 0]}


def cell(x0, y0, x1, y1, gap_x=0, gap_y=0):
    """Spans fractions of the parent (y down), less a gap split between both sides."""
    return {"anchor": [round(v, 5) for v in (x0, y0, x1, y1)], "pos": [0, 0],
            "size": [-gap_x, -gap_y]}


def between(top_gap, bottom_gap, y0=0, y1=1, side=0):
    """Full width less side on each side; the top edge top_gap below the line at fraction y0,
    the bottom edge bottom_gap above the line at fraction y1."""
    return {"anchor": [0, y0, 1, y1], "pos": [0, (bottom_gap - top_gap) / 2],
            "size": [-2 * side, -(top_gap + bottom_gap)]}


def wide(place, src=None):
    """The placement `place` (made by top(), stretch(), ...) as the one taken in a wide parent."""
    w = {"from": 1.0, "anchor": place["anchor"], "pos": place["pos"], "size": place["size"]}
    w.update(src or {})
    return w


def column(name, children, scaler=True, **kw):
    """The game's column: phone-shaped and centred, or the wide column of a landscape phone.
    With `scaler`, its children are laid out in the column's units."""
    o = obj(name, stretch(), keepInside=True, maxAspect=COLUMN[0] / COLUMN[1],
            wide=wide(stretch(), {"from": WIDE_FROM, "maxAspect": WIDE_MAX}), children=children,
            **kw)
    if scaler:
        o["scaler"] = {"reference": COLUMN}
        o["wide"]["reference"] = WIDE
    return o


def obj(name, place, **kw):
    o = {"name": name}
    o.update(place)
    o.update(kw)
    return o


def text(value, size=24, color=WHITE, bold=False, align="center", font="sans"):
    t = {"value": value, "size": size, "color": color}
    if bold:
        t["bold"] = True
    if align != "center":
        t["align"] = align
    if font != "sans":
        t["font"] = font
    return t


def label(name, place, value, size=24, bind=None, **kw):
    o = obj(name, place, text=text(value, size, **kw))
    if bind:
        o["bind"] = bind
    return o


def icon_button(name, place, glyph, op, bind=None, icon_bind=None, size=30):
    b = obj(name, place, image={"color": [0, 0, 0, 0], "shape": "rounded", "radius": 8},
            button={"onClick": op},
            children=[label("Icon", stretch(), ICON[glyph], size, bind=icon_bind, font="icons")])
    if bind:
        b["bind"] = bind
    return b


def panel(name, bind, w, h, children, image_bind=None, y=0, animator=True):
    bg = obj("Background", stretch(), image={"color": DARK_TILE, "shape": "rounded", "radius": 18})
    if image_bind:
        bg["bind"] = image_bind
    p = obj(name, center(0, y, w, h), active=False, bind=bind, children=[bg] + children)
    if animator:
        p["animator"] = {"open": "fade-scale-in"}
    return p


def card_panel(name, bind, w, h, children, image_bind, y=0):
    """A panel with a dimmed backdrop of its own, for prompts that open over other panels."""
    card = panel("Card", None, w, h, children, image_bind=image_bind, y=y, animator=False)
    del card["bind"]
    card["active"] = True
    # The dim takes every tap: such a card is answered before anything under it.
    return obj(name, stretch(), active=False, bind=bind, animator={"open": "fade-in"},
               children=[obj("Dim", stretch(), image={"color": [0, 0, 0, 150]}),
                         above_banner(column("Column", [card]))])


# Fixed-colour buttons keep white text readable: a darker green than the tiles'.
BUTTON_GREEN = [30, 110, 65, 255]


def close_button(op, bind=None, w=420):
    return icon_button("Close", top(w / 2 - 38, 8, 64, 64), "close", op, icon_bind=bind)


TILE_SIZE, TILE_GAP = 78, 8
BOARD_W = 5 * TILE_SIZE + 4 * TILE_GAP
BOARD_H = 6 * TILE_SIZE + 5 * TILE_GAP


def tile_rows(color, frame, wave=False):
    """The six rows of five tiles, each bound as panelN[i] with its letter as wordN[i]; with
    `frame`, each tile also has its frame, bound as panelImN[i]; with `wave`, each row is bound
    as rowN and its tiles bounce one after another on "Won"."""
    rows = []
    for n in range(1, 7):
        tiles = []
        for i in range(5):
            x = -BOARD_W / 2 + TILE_SIZE / 2 + i * (TILE_SIZE + TILE_GAP)
            parts = [label("Letter", stretch(), "", 44, bind=f"word{n}[{i}]", bold=True)]
            if frame:
                parts.insert(0, obj("Frame", stretch(), bind=f"panelIm{n}[{i}]",
                                    image={"color": color, "shape": "frame", "radius": 6,
                                           "border": 3, "raycast": False}))
            tiles.append(obj(
                "Tile", center(x, 0, TILE_SIZE, TILE_SIZE), bind=f"panel{n}[{i}]",
                image={"color": color, "shape": "rounded", "radius": 6, "raycast": False},
                animator={"NewLetter": "pop-flip", "EraseLetter": "shrink", "BadWord": "shake"},
                children=parts))
        row = obj(f"Row{n}", top(0, (n - 1) * (TILE_SIZE + TILE_GAP), BOARD_W, TILE_SIZE),
                  children=tiles)
        if wave:
            row.update(bind=f"row{n}", animator={"Won": "wave"})
        rows.append(row)
    return rows


def board():
    rows = tile_rows(DARK_TILE, frame=True, wave=True)
    width, board_h = BOARD_W, BOARD_H
    back_w, back_h = width + 18, board_h + 18
    # The play area runs from under the day label to above the keys and is scaled as one
    # block: the tiles stay square and the board grows into whatever room the keys leave.
    area = between(HEADER, KEYS_BASE + BOARD_GAP, 0, 1 - KEYS_SHARE, BOARD_SIDE)
    area["wide"] = wide({"anchor": [0.5, 0, 0.5, 1], "pos": [BOARD_SIDE_X, (8 - 86) / 2],
                         "size": [BOARD_SIDE_W, -(86 + 8)]})
    return obj("PlayArea", area, scaler={"reference": [back_w, back_h]}, children=[
        obj("BoardBack", center(0, 0, back_w, back_h), bind="tilePanel",
            image={"color": [52, 52, 52, 0], "raycast": False}),
        obj("Board", center(0, 0, width, board_h), children=rows)])


def key(name, place, glyph=None, size=26):
    return obj(name, place, bind="keyboard[]", scripts=["Keyboard"],
               image={"color": [30, 30, 30, 255], "shape": "rounded", "radius": 6},
               button={"onClick": "OnClick"},
               children=[label("Label", stretch(), glyph or name, size, bold=True,
                               color=[255, 255, 255, 245])])


# Keys span fractions of the block, so they grow with it; the gaps stay fixed.
KEY_GAP = (5, 8)


def letter_keys(rows):
    """The letter keys of `rows`; the last row leaves room for ENTER and the backspace."""
    gap_x, gap_y = KEY_GAP
    keys = []
    above = len(rows) - 1
    row_h = (1 - BOTTOM_ROW) / above
    for r, letters in enumerate(rows):
        if r == above:
            y0, y1 = 1 - BOTTOM_ROW, 1
            w = (1 - 2 * WIDE_KEY) / len(letters)
        else:
            y0, y1 = r * row_h, (r + 1) * row_h
            w = 1 / len(rows[0])
        x0 = (1 - len(letters) * w) / 2
        for i, c in enumerate(letters):
            keys.append(key(c, cell(x0 + i * w, y0, x0 + (i + 1) * w, y1, gap_x, gap_y)))
    return keys


def enter_and_backspace():
    gap_x, gap_y = KEY_GAP
    enter = key("Enter", cell(0, 1 - BOTTOM_ROW, WIDE_KEY, 1, gap_x, gap_y), "ENTER", 16)
    enter["bind"] = ["keyboard[]", "buttonEnter"]
    enter["button"]["interactable"] = False  # enabled once five letters are typed
    back = key("Backspace", cell(1 - WIDE_KEY, 1 - BOTTOM_ROW, 1, 1, gap_x, gap_y), "\u232b", 28)
    return [enter, back]


def keys_place():
    place = between(-KEYS_BASE, KEYS_BOTTOM, 1 - KEYS_SHARE, 1, KEYS_SIDE)
    # Beside the board, from under the day's label to the bottom.
    place["wide"] = wide({"anchor": [0.5, 0, 0.5, 1], "pos": [KEYS_SIDE_X, (KEYS_BOTTOM - 90) / 2],
                          "size": [KEYS_SIDE_W - 2 * KEYS_SIDE, -(90 + KEYS_BOTTOM)]})
    return place


def key_block(rows):
    """One keyboard of `rows` with ENTER and the backspace, where the daily screen has its."""
    return obj("Keys", keys_place(), children=letter_keys(rows) + enter_and_backspace())


def keyboards():
    cz = obj("KeyboardCZ", stretch(), children=letter_keys(CZ_ROWS))
    cz["bind"] = "keyboardCz"
    en = obj("KeyboardEN", stretch(), children=letter_keys(EN_ROWS))
    en["bind"] = "keyboardEn"
    common = obj("KeyboardCommon", stretch(), children=enter_and_backspace())
    blocker = obj("KeyBlocker", stretch(), bind="disKey", active=False,
                  image={"color": [0, 0, 0, 0], "shape": "rounded", "radius": 8})
    return obj("Keys", keys_place(), children=[cz, en, common, blocker])


def top_bar():
    b, step = BUTTON, BUTTON + 1
    edge = 300 - b / 2
    bar = obj("TopBar", top(0, 4, 600, b), children=[
        obj("BarLine", bottom(0, -3, 600, 2), bind="tilePanel2",
            image={"color": [37, 37, 37, 255], "raycast": False}),
        icon_button("MenuButton", center(-edge, 0, b, b), "menu", "OpenMenu",
                    icon_bind="settingIm", size=34),
        icon_button("HelpButton", center(-edge + step, 0, b, b), "help", "OpenHelp",
                    icon_bind="MenuHelp", size=34),
        dict(label("Logo", center(0, 0, 600 - 4 * step - 2 * b - 4, 56), "KVELMO", 32,
                   bind="logoText", bold=True),
             tag="Logo", animator={"open2": "pop-flip"}),  # a pop as another day opens
        dict(icon_button("ShareButton", center(edge - 2 * step, 0, b, b), "share", "Share",
                         bind="shareObj", icon_bind="shareIm", size=34),
             active=False),  # shown when a day ends
        icon_button("StatsButton", center(edge - step, 0, b, b), "stats", "OpenStats",
                    icon_bind="statIm", size=34),
        icon_button("CalendarIcon", center(edge, 0, b, b), "calendar", "OpenCalendar",
                    icon_bind="CalIcon", size=34),
    ])
    # Over the keys, on the right of a wide column.
    bar["wide"] = wide(top(KEYS_SIDE_X, 4, 600, b))
    return bar


def game_over_panel():
    cells = []
    cell, gap = 26, 4
    for n in range(1, 7):
        for i in range(5):
            x = -(5 * cell + 4 * gap) / 2 + cell / 2 + i * (cell + gap)
            cells.append(obj("Cell", top(x, 150 + (n - 1) * (cell + gap), cell, cell),
                             bind=f"afterPanel{n}[{i}]",
                             image={"color": [30, 30, 30, 255], "shape": "rounded", "radius": 3}))
    return panel("GameOverPanel", "GameOverPanel", 440, 510, [
        close_button("CloseGameOver", "overExit", 440),
        label("Title", top(0, 24, 300, 30), "", 22, bind="gameOverText01"),
        label("Answer", top(0, 58, 380, 56), "", 44, bind="rightWord", bold=True),
        label("Encouragement", top(0, 116, 400, 30), "", 20, bind="loseText"),
    ] + cells + [
        label("NextLabel", top(0, 340, 300, 28), "", 20, bind="gameOverText02"),
        label("Countdown", top(0, 368, 300, 44), "", 36, bind="timerGameOver", bold=True),
        obj("ShareResult", top(-100, 430, 180, 56), button={"onClick": "ShareGame"},
            image={"color": BUTTON_GREEN, "shape": "rounded", "radius": 12}, children=[
                label("Icon", center(-60, 0, 36, 40), ICON["share"], 22, font="icons"),
                label("T", center(16, 0, 112, 40), "", 20, bind="shareText", bold=True)]),
        # The invitation is a button like SHARE; its label takes the theme's text colour, so
        # its face follows the theme too.
        obj("Invite", top(100, 430, 180, 56), button={"onClick": "ShareLinkGame"}, bind="inviteBtn",
            image={"color": [80, 80, 80, 255], "shape": "rounded", "radius": 12}, children=[
                label("Icon", center(-60, 0, 36, 40), ICON["invite"], 22, bind="InviteIm",
                      font="icons"),
                label("T", center(16, 0, 112, 40), "", 20, bind="InviteText", bold=True)]),
    ], image_bind="gameOverImage")


def help_panel():
    def example(name, bind, x, letter, color):
        return obj(name, top(x, 0, 56, 56), bind=bind,
                   image={"color": color, "shape": "rounded", "radius": 6},
                   children=[label("L", stretch(), letter, 32, bold=True,
                                   color=palette.letter_on(color, WHITE))])
    return panel("HelpPanel", "helpPanel", 500, 540, [
        close_button("CloseHelp", "scrollExit", 500),
        label("Title", top(0, 20, 300, 40), "", 26, bind="helpTitle", bold=True),
        label("HelpText", top(0, 74, 440, 250), "", 19, bind="scrollText", align="left"),
        obj("Examples", top(0, 340, 300, 56), children=[
            example("Example1", "help1", -80, "A", palette.CORRECT),
            example("Example2", "help2", 0, "B", palette.PRESENT),
            example("Example3", "help3", 80, "C", palette.colour("Absent", "Dark")),
        ]),
        label("ExampleText", top(0, 410, 440, 90), "", 18, bind="helpExamples", align="left"),
    ], image_bind="scrollIm", animator=False)


def menu_panel():
    # Rows share one grid: labels start at the left edge, controls end at the right edge.
    left, right, row_w = -200, 200, 400

    def row_label(name, y, bind, value="", size=22):
        return label(name, top(left + 145, y, 290, 40), value, size, bind=bind, align="left")

    def switch(name, y, bind, op, sprite):
        return obj(name, top(right - 40, y + 2, 72, 36), bind=bind, button={"onClick": op},
                   image={"color": palette.CORRECT, "sprite": sprite, "shape": "rounded",
                          "radius": 18})

    def swatch(v, c):
        return obj(f"DarkCol{v}", center(right - 22 - (3 - v) * 62, 0, 44, 44),
                   image={"color": c, "shape": "circle"}, button={"onClick": f"DarkCol{v}"},
                   children=[obj("Ring", center(0, 0, 56, 56), bind=f"darkSel{v}",
                                 active=False, image={"color": WHITE, "shape": "ring",
                                                      "border": 3, "raycast": False})])

    def link(name, x, y, op, bind):
        return obj(name, top(x, y, 190, 44), button={"onClick": op},
                   image={"color": [0, 0, 0, 0], "shape": "rounded", "radius": 12},
                   children=[label("T", stretch(), "", 17, bind=bind)])

    # The game colours the button of the language in play (see Scripts/LanguageLook.cpp).
    def language(name, x, y, op, bind, value):
        return obj(name, top(x, y, 190, 52), bind=f"{name.lower()}Button",
                   button={"onClick": op},
                   image={"color": [58, 58, 58, 255], "shape": "rounded", "radius": 12},
                   children=[label("T", stretch(), value, 20, bind=bind, bold=True)])

    def arrow_row(name, y, op, bind, arrow_bind):
        return obj(name, top(0, y, row_w, 40), button={"onClick": op},
                   image={"color": [0, 0, 0, 0], "shape": "rounded", "radius": 10}, children=[
                       label("T", center(-55, 0, 290, 48), "", 22, bind=bind, align="left"),
                       label("Arrow", center(right - 20, 0, 40, 48), ICON["right"], 20,
                             bind=arrow_bind, font="icons")])

    dark_box = obj("DarkVariants", top(0, 296, row_w, 40), bind="darkBox", children=[
        label("Label", center(left + 100, 0, 200, 48), "", 22, bind="bgText", align="left"),
    ] + [swatch(v, c) for v, c in ((1, [50, 63, 75, 255]), (2, [81, 60, 87, 255]),
                                   (3, [53, 84, 78, 255]))])
    return panel("MenuPanel", "menuPanel", 460, 540, [
        close_button("CloseMenu", "MenuExit", 460),
        label("Title", top(0, 20, 300, 40), "", 26, bind="menuTitle", bold=True),
        arrow_row("HelpRow", 56, "OpenHelp", "menuTextHelp", "menuArrow"),
        # The way to the menu screen, where friends challenge each other.
        arrow_row("ChallengeRow", 96, "GoToMenu", "menuTextChallenge", "menuArrow2"),
        row_label("DarkLabel", 136, "menuTextDark"),
        switch("DarkSwitch", 136, "darkButton", "DarkMode", "toggle_on"),
        row_label("ContrastLabel", 176, "kontrast"),
        switch("ContrastSwitch", 176, "contrasButton", "Barvoslepost", "toggle_off"),
        row_label("MotionLabel", 216, "motionText"),
        switch("MotionSwitch", 216, "motionButton", "ReduceMotion", "toggle_off"),
        row_label("HighLabel", 256, "highText"),
        switch("HighSwitch", 256, "highButton", "HighContrast", "toggle_off"),
        dark_box,
        # Ours: a day started with it on keeps every revealed hint.
        row_label("HardLabel", 336, "hardText"),
        switch("HardSwitch", 336, "hardButton", "HardMode", "toggle_off"),
        arrow_row("ProgressRow", 376, "OpenProgress", "progressText", "progressArrow"),
        language("Czech", -100, 422, "SetCZ", "czechText", "ČEŠTINA"),
        language("English", 100, 422, "SetEN", "englishText", "ENGLISH"),
        link("Privacy", -100, 480, "OpenPrivacy", "privacyText"),
        link("Intro", 100, 480, "GdprOff", "introText"),
    ], image_bind="MenuIm")


# The progress panel: wide enough for a QR code a camera reads in a 480 px window (3 px a module
# up to version 28). The game stacks the shown rows itself (Scripts/PlayerProgress.cpp), each as
# tall as what it shows; the places here are those of the code with its QR code.
PROGRESS_W, PROGRESS_QR = 560, 520


def progress_panel():
    # Ours: a player's progress as a code, a link carrying it and, on the desktop, the link's
    # QR code for a phone's camera; taking a code asks first what it will change.
    w, side = PROGRESS_W, PROGRESS_QR
    def button(name, x, y, op, bind, color=BUTTON_GREEN, shown=True):
        return obj(name, top(x, y, 240, 48), bind=bind, active=shown, button={"onClick": op},
                   image={"color": color, "shape": "rounded", "radius": 10},
                   children=[label("T", stretch(), "", 18, bind=bind + "Text", bold=True)])
    buttons = 142 + side + 14
    return panel("ProgressPanel", "progressPanel", w, buttons + 48 + 12 + 48 + 22, [
        close_button("CloseProgress", "progressExit", w),
        label("Title", top(0, 20, 360, 40), "", 24, bind="progressTitle", bold=True),
        label("Info", top(0, 68, side, 66), "", 16, bind="progressInfo"),
        label("Code", top(0, 142, side, 132), "", 16, bind="progressCode"),
        obj("Qr", top(0, 142, side, side), bind="progressQr", active=False,
            image={"color": [0, 0, 0, 255], "shape": "modules", "raycast": False}),
        button("CopyCode", -130, buttons, "CopyProgressCode", "progressCopy"),
        button("CopyLink", 130, buttons, "CopyProgressLink", "progressLink"),
        button("Paste", 0, buttons + 60, "PasteProgress", "progressPaste", [58, 58, 58, 255],
               False),
        button("Take", -130, buttons, "TakeProgress", "progressTake", shown=False),
        button("Keep", 130, buttons, "KeepProgress", "progressKeep", [58, 58, 58, 255], False),
    ], image_bind="progressIm")


def stat_panel():
    kids = [close_button("CloseStats", "statExit", 460),
            label("Logo", top(0, 20, 300, 36), "", 26, bind="statLogo", bold=True)]
    names = ["played", "winPercent", "currentStreak", "MaxStreak"]
    for i, n in enumerate(names):
        kids.append(label(n, top(-165 + i * 110, 66, 100, 44), "0", 34, bind=n, bold=True))
        kids.append(label(f"Caption{i + 1}", top(-165 + i * 110, 112, 108, 44), "", 16,
                          bind=f"stat{i + 1}"))
    kids.append(label("Distribution", top(0, 166, 300, 28), "", 18, bind="distributionText",
                      bold=True))
    for k in range(1, 7):
        y = 204 + (k - 1) * 36
        kids.append(label(f"Try{k}", top(-190, y, 30, 30), str(k), 18, bind=f"stat{k + 4}",
                          bold=True))
        # The bar is only its fill; the count rides at the fill's end, on the fill.
        kids.append(obj(f"Bar{k}", top(18, y + 2, 356, 26), bind=f"slider0{k}",
                        image={"color": [0, 0, 0, 0], "raycast": False},
                        slider={"value": 0, "min": 0, "max": 1, "fill": BUTTON_GREEN},
                        children=[label(f"Count{k}", stretch(), "0", 16, bind=f"text{k}",
                                        bold=True, align="right")]))
    return panel("StatPanel", "statPanel", 460, 440, kids, image_bind="statPanelImage")


# The calendar's cells: the day number and date, a darker band holding the word of a finished
# day, and the clock of tomorrow's locked cell. The grid colours them by the day's state.
# The date, at 21 units, is 12 dp on a phone 360 dp wide; it takes two lines, "29.12." over
# "2024", as no seven cells of a week hold it on one at that size.
CELL = [74, 100]
CELL_GAP = 4
COLUMNS = 7  # a week to a row, Monday first, the year's days in order from January at the top
MONTH_H = 34  # the heading over a month's first row


def day_cell(main, band, number, date):
    clock_badge = [0, 0, 0, 60] if number == WHITE else [0, 0, 0, 30]
    return obj("Day", stretch(), active=False, scripts=["Calendar"],
               image={"color": main, "shape": "rounded", "radius": 8},
               button={"onClick": "GoToLevel"}, children=[
                   label("Number", top(0, 3, 68, 22), "", 16, color=number, bold=True),
                   label("Date", top(0, 22, 70, 52), "", 21, color=date),
                   obj("Band", bottom(0, 3, 66, 22),
                       image={"color": band, "shape": "rounded", "radius": 5, "raycast": False},
                       children=[label("Word", stretch(), "", 13, bold=True)]),
                   # Shown, with its image, on tomorrow's cell only.
                   obj("Clock", top(0, 34, 30, 30), active=False,
                       image={"color": clock_badge, "shape": "circle", "enabled": False,
                              "raycast": False},
                       text=text(ICON["clock"], 20, color=number, font="icons")),
               ])


def page_button(name, x, glyph, op, bind, icon_bind):
    """The previous- and next-year buttons; their script hands the press to the grid."""
    b = icon_button(name, top(x, 8, 64, 64), glyph, op, bind=bind, icon_bind=icon_bind)
    b["active"] = False
    b["scripts"] = ["YearButton"]
    return b


def calendar():
    grid_w = COLUMNS * CELL[0] + (COLUMNS - 1) * CELL_GAP
    panel_w, panel_h = 560, 560
    view_top, view_h, view_w = 102, 376, grid_w
    # The grid's top row leaves room for the first month's heading.
    grid = obj("Days", top(0, MONTH_H + CELL_GAP, grid_w, 0), scripts=["Spawner"],
               grid={"cell": CELL, "spacing": [CELL_GAP, CELL_GAP], "columns": COLUMNS,
                     "fitHeight": True})

    def wide_button(name, x, op, color, bind):
        return obj(name, bottom(x, 16, 230, 52), button={"onClick": op},
                   image={"color": color, "shape": "rounded", "radius": 12},
                   children=[label("T", stretch(), "", 18, bind=bind, bold=True)])

    initials = obj("Weekdays", top(0, 76, grid_w, 24), bind="Spawner.weekdays", children=[
        label(f"D{i}", top(-grid_w / 2 + CELL[0] / 2 + i * (CELL[0] + CELL_GAP), 0, CELL[0], 24),
              "", 16, bold=True) for i in range(COLUMNS)])
    return obj("Calendar", center(0, 0, panel_w, panel_h), bind=["Calendar", "Spawner.table"],
               active=False, animator={"open": "fade-scale-in"}, children=[
        obj("Background", stretch(), image={"color": DARK_TILE, "shape": "rounded", "radius": 18},
            bind="Spawner.background"),
        label("Book", top(-panel_w / 2 + 40, 20, 40, 40), ICON["book"], 24, bind="bookIm",
              font="icons"),
        initials,
        obj("Scroll", top(0, view_top, view_w, view_h), tag="Scroll", scroll=True,
            image={"color": [0, 0, 0, 0]}, children=[grid]),
        label("Year", top(0, 14, 160, 48), "", 30, bind=["bookText", "Spawner.calYear"],
              bold=True),
        page_button("PrevYear", -120, "left", "PrevWords", "Spawner.prev", "CalPrev"),
        page_button("NextYear", 120, "right", "NextWords", "Spawner.next", "CalNext"),
        # Like every other panel's.
        close_button("CloseCalendar", "Spawner.closeIcon", panel_w),
        obj("Progress", center(0, 0, 360, 22), tag="SliderWords", scale=[0, 0],
            image={"color": [0, 0, 0, 0], "raycast": False},
            slider={"value": 0, "min": 0, "max": 1, "fill": BUTTON_GREEN}),
        label("Loading", center(0, -40, 360, 36), "", 22,
              bind=["loadingText", "Spawner.loadingText"]),
        wide_button("TodayWord", -122, "DnesniSlovo", BUTTON_GREEN, "Spawner.todayText"),
        wide_button("Suggest", 122, "AddSlovo", [80, 80, 80, 255], "Spawner.suggestText"),
        loading_cover("PageCover", "Spawner.loadingScreen"),
    ])


def cell_templates():
    return {
        "DayCell": day_cell([226, 230, 236, 255], [206, 211, 218, 255], [30, 30, 30, 255],
                            [80, 80, 80, 255]),
        "NightCell": day_cell([58, 58, 58, 255], [46, 46, 46, 255], WHITE,
                              [200, 200, 200, 255]),
        "MonthHeading": month_heading(),
    }


def month_heading():
    return label("Month", top(0, 0, COLUMNS * CELL[0] + (COLUMNS - 1) * CELL_GAP, MONTH_H), "",
                 18, bold=True, align="left")


def loading_cover(name="LoadingCover", bind="loadingScreen"):
    """Shown for the moment the calendar opens or closes, or turns a page; it takes the taps
    meanwhile."""
    return obj(name, stretch(), bind=bind, active=False, image={"color": [0, 0, 0, 0]})


def star_panel():
    stars = []
    for i in range(1, 6):
        x = -120 + (i - 1) * 60
        stars.append(obj(f"Star{i}", top(x, 200, 52, 52), button={"onClick": f"Ohodnotit{i}"},
                         image={"color": [0, 0, 0, 0]}, children=[
            label("Gold", stretch(), ICON["star"], 34, color=[234, 197, 35, 255], font="icons"),
            obj("Cover", stretch(), bind=f"StarIm{i}",
                image={"color": DARK_TILE, "shape": "rounded", "radius": 8, "raycast": False},
                children=[label("Empty", stretch(), ICON["star_o"], 34,
                                color=[128, 128, 128, 255], font="icons")]),
        ]))
    # Its own card over the dimmed game-over panel, as tall as what it holds.
    return card_panel("StarPanel", "StarPanel", 460, 380, [
        close_button("CloseRate", "StarExit", 460),
        label("Icon", top(0, 50, 80, 70), ICON["star"], 56, color=[234, 197, 35, 255],
              font="icons"),
        label("Title", top(0, 130, 400, 40), "", 26, bind="StartText1", bold=True),
        label("Subtitle", top(0, 166, 400, 30), "", 20, bind="StartText2"),
    ] + stars + [
        obj("RateButton", top(0, 300, 220, 56), bind="rateBtn",
            button={"onClick": "RateApp", "interactable": False},
            image={"color": BUTTON_GREEN, "shape": "rounded", "radius": 12},
            children=[label("T", stretch(), "OK", 22, bind="rateText", bold=True)]),
    ], image_bind="RateIm")


def notice(name, bind, close_op, cz_text):
    # In the theme's colours, with an edge so a light card stands out on the light board; it
    # is answered with OK before the game goes on.
    return card_panel(name, bind, 440, 280, [
        obj("Edge", stretch(), image={"color": [150, 150, 150, 255], "shape": "frame",
                                      "radius": 18, "border": 2, "raycast": False}),
        label("Text", top(0, 30, 380, 150), cz_text, 21, bind=f"{bind}Text"),
        obj("OK", bottom(0, 24, 160, 52), button={"onClick": close_op},
            image={"color": BUTTON_GREEN, "shape": "rounded", "radius": 10},
            children=[label("T", stretch(), "OK", 22, bind=f"{bind}Ok", bold=True)]),
    ], image_bind=f"{bind}Im")


def not_in_list(label_y, wide_w):
    # Over the day label, between the day arrows, wherever the label is: it never hides a tile
    # or a key.
    h = 50
    place = top(0, label_y + (BUTTON - h) / 2, 320, h)
    place["wide"] = wide(top(BOARD_SIDE_X, 4 + (BUTTON - h) / 2, min(320, wide_w), h))
    return obj("NotInList", place, bind="neni",
               animator={"neni": "notice-fade"},
               image={"color": [255, 255, 255, 0], "shape": "rounded", "radius": 10,
                      "raycast": False},
               children=[label("Text", stretch(), "", 22, color=[0, 0, 0, 0], bold=True)])


# The bottom banner's room, in the root's units, along the whole bottom edge. The game's
# column stands above it, so the banner never covers the keys or the board.
BANNER = 60


def above_banner(column):
    return obj("AboveBanner", between(0, BANNER), children=[column])


def ads():
    """The consent watch and the banner it switches on: off in the layout, shown once consent
    is settled. The house banner is drawn by the window in the banner's place."""
    room = obj("Banner", {"anchor": [0, 1, 1, 1], "pos": [0, BANNER / 2], "size": [0, BANNER]},
               active=False, bind="UmpManager.banner", scripts=["Banner"])
    return obj("Ads", stretch(), scripts=["UmpManager"], children=[room])


STORE_NOTICE_H = 56


def store_notice(place=None):
    """Shown by its script while nothing played is being kept: by default in the banner's room
    along the bottom, so the board and the keys stay in play; last among its parent's
    children, so nothing there hides it. Fixed colours: a dark card with an amber edge reads
    in both themes."""
    h = STORE_NOTICE_H
    in_room = place is None
    if in_room:
        # Below the column, in the banner's room, as wide as the column.
        place = {"anchor": [0, 1, 1, 1], "pos": [0, -BANNER / 2], "size": [-8, h]}
    card = obj("Card", place, maxAspect=COLUMN[0] / h, active=False, bind="StoreNotice.panel",
               image={"color": [28, 28, 28, 255], "shape": "rounded", "radius": 10}, children=[
                   obj("Edge", stretch(), image={"color": [232, 160, 32, 255], "shape": "frame",
                                                 "radius": 10, "border": 2, "raycast": False}),
                   label("Message", {"anchor": [0, 0, 1, 1], "pos": [-70, 0],
                                     "size": [-160, -8]}, "", 14, bind="StoreNotice.message"),
                   obj("Button", {"anchor": [1, 0.5, 1, 0.5], "pos": [-72, 0],
                                  "size": [128, h - 16]}, bind="StoreNotice.button",
                       button={"onClick": "TakeOver"},
                       image={"color": BUTTON_GREEN, "shape": "rounded", "radius": 8},
                       children=[label("T", stretch(), "", 15, bold=True,
                                       bind="StoreNotice.buttonText")]),
               ])
    if in_room:
        card = above_banner(column("Column", [card], scaler=False))
    return obj("StoreNotice", stretch(), scripts=["StoreNotice"], children=[card])


def layout():
    # The column stays on screen when the shift for the screen's shape moves it up, and keeps
    # a phone's shape on wide screens.
    b = BUTTON
    day_y = b + 10
    day_label = label("DayLabel", top(0, day_y, 600 - 2 * b - 8, b), "", 20, bind="textDay")
    day_label["wide"] = wide(top(BOARD_SIDE_X, 4, BOARD_SIDE_W - 2 * b - 8, b))
    # The day before and the day after, beside the day's label.
    arrows = []
    for name, sign, glyph, op, bind in (("DayBefore", -1, "left", "ToLevelBefore", "beforeIm"),
                                        ("DayAfter", 1, "right", "ToLevelNext", "nextIm")):
        a = icon_button(name, top(sign * (300 - b / 2), day_y, b, b), glyph, op, icon_bind=bind,
                        size=28)
        a["wide"] = wide(top(BOARD_SIDE_X + sign * (BOARD_SIDE_W - b) / 2, 4, b, b))
        arrows.append(a)
    panel_all = column("PanelAll", [top_bar(), day_label] + arrows +
                       [not_in_list(day_y, BOARD_SIDE_W - 2 * b - 8), board(), keyboards()],
                       bind="PanelAll")
    # The diagnostic Stats script sits on the root, so it runs as the screen starts.
    root = obj("Canvas", stretch(), tag="Player", bind="canvasScaler", scripts=["Stats"],
               scaler={"reference": [600, 600]}, children=[
                   obj("Main Camera", stretch(), bind="cam", camera=[50, 63, 75, 255]),
                   above_banner(panel_all),
                   ads(),
                   # The notices lie under the shared backdrop: a panel opened over one dims
                   # it and alone takes the taps until it closes.
                   notice("VaskaFix", "VaskaFix", "VaskaClosePanel",
                          "Opravili jsme slovo jednoho z dřívějších dnů. Ten den si můžete "
                          "zahrát znovu z kalendáře."),
                   notice("SypkaFix", "SypkaFix", "SypkaClosePanel",
                          "Opravili jsme některá slova dřívějších dnů. Ty dny si můžete "
                          "zahrát znovu z kalendáře."),
                   obj("Backdrop", stretch(), bind="GameOverPanelBack", active=False,
                       image={"color": [0, 0, 0, 150]}),
                   obj("Overlay", stretch(), bind="trans",
                       image={"color": [20, 20, 20, 0], "raycast": False}),
                   # The panels are laid out in the column's units, so each fits and is centred
                   # in the game's column at every shape.
                   above_banner(column("Panels", [game_over_panel(), stat_panel(), help_panel(),
                                                  menu_panel(), calendar(), progress_panel()])),
                   loading_cover(), star_panel(), store_notice(),
               ])
    return {
        "controller": "Player",
        "values": {
            "czDaily": "cs_daily.txt", "czAll": "cs_all.txt",
            "enDaily": "en_daily.txt", "enAll": "en_all.txt",
            "slovo": 1, "darkSprite": "toggle_on", "lightSprite": "toggle_off",
            "Spawner.dayTemplate": "DayCell", "Spawner.nightTemplate": "NightCell",
            "Spawner.monthTemplate": "MonthHeading",
        },
        "root": root,
        "templates": cell_templates(),
    }


def write(doc, path):
    """Writes a layout: objects one member a line, a list of plain values (a position, a
    colour, script names) on one line, so the file reads well and parses quickly."""

    def plain(v):
        return not isinstance(v, (dict, list))

    def text(v, depth):
        pad = " " * (depth + 1)
        if isinstance(v, dict) and v:
            items = [pad + json.dumps(k, ensure_ascii=False) + ": " + text(x, depth + 1)
                     for k, x in v.items()]
            return "{\n" + ",\n".join(items) + "\n" + " " * depth + "}"
        if isinstance(v, list) and v and not all(plain(x) for x in v):
            items = [pad + text(x, depth + 1) for x in v]
            return "[\n" + ",\n".join(items) + "\n" + " " * depth + "]"
        return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))

    with open(path, "w", encoding="utf-8") as f:
        f.write(text(doc, 0) + "\n")


if __name__ == "__main__":
    write(layout(), sys.argv[1] if len(sys.argv) > 1 else "layouts/daily.json")
