#!/usr/bin/env python3
"""Writes layouts/daily.json, the daily screen.

The board and the two keyboards are regular grids, so they are generated here rather than
typed by hand; everything else is spelled out below. Run from the repository root:
    python3 tools/layouts/make_daily.py
"""
import json
import sys

WHITE = [255, 255, 255, 255]
BLACK = [0, 0, 0, 255]
DARK_TILE = [40, 40, 40, 255]

# Font Awesome 4 glyphs used as icons.
ICON = {
    "menu": "\uf0c9", "help": "\uf059", "stats": "\uf080", "calendar": "\uf073",
    "share": "\uf1e0", "close": "\uf00d", "star": "\uf005", "left": "\uf053", "right": "\uf054",
    "book": "\uf02d", "contrast": "\uf042", "moon": "\uf186", "star_o": "\uf006",
    "globe": "\uf0ac", "lock": "\uf023", "invite": "\uf234",
}

CZ_ROWS = ["ĚŠČŘŽÝÁÍÉÚŮ", "QWERTZUIOPÓ", "ASDFGHJKLĎŤ", "YXCVBNMŇ"]
EN_ROWS = ["QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"]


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


def close_button(op, bind=None, w=420):
    return icon_button("Close", top(w / 2 - 34, 12, 48, 48), "close", op, icon_bind=bind)


def board():
    rows = []
    tile, gap = 78, 8
    width = 5 * tile + 4 * gap
    for n in range(1, 7):
        tiles = []
        for i in range(5):
            x = -width / 2 + tile / 2 + i * (tile + gap)
            tiles.append(obj(
                "Tile", center(x, 0, tile, tile), bind=f"panel{n}[{i}]",
                image={"color": DARK_TILE, "shape": "rounded", "radius": 6, "raycast": False},
                animator={"NewLetter": "pop-flip", "EraseLetter": "shrink", "BadWord": "shake"},
                children=[
                    obj("Frame", stretch(), bind=f"panelIm{n}[{i}]",
                        image={"color": DARK_TILE, "shape": "frame", "radius": 6, "border": 3,
                               "raycast": False}),
                    label("Letter", stretch(), "", 44, bind=f"word{n}[{i}]", bold=True),
                ]))
        rows.append(obj(f"Row{n}", top(0, (n - 1) * (tile + gap), width, tile), children=tiles))
    board_h = 6 * tile + 5 * gap
    # The play area runs from under the day label to above the keyboard; the board sits in
    # its middle, so tall screens get even margins instead of one gap above the keys.
    area = {"anchor": [0, 0, 1, 1], "pos": [0, -(124 - 270) / 2], "size": [0, -(124 + 270)]}
    return obj("PlayArea", area, children=[
        obj("BoardBack", center(0, 0, width + 18, board_h + 18), bind="tilePanel",
            image={"color": [52, 52, 52, 0], "raycast": False}),
        obj("Board", center(0, 0, width, board_h), children=rows)])


def key(name, x, y, w, h, glyph=None, size=26):
    return obj(name, bottom(x, y, w, h), bind="keyboard[]", scripts=["Keyboard"],
               image={"color": [30, 30, 30, 255], "shape": "rounded", "radius": 6},
               button={"onClick": "OnClick"},
               children=[label("Label", stretch(), glyph or name, size, bold=True,
                               color=[255, 255, 255, 245])])


def keyboards():
    h, vgap = 56, 7
    wide = 71

    def rows_of(rows, w, gap, name):
        keys = []
        for r, letters in enumerate(rows):
            y = (len(rows) - 1 - r) * (h + vgap)
            last = r == len(rows) - 1
            total = len(letters) * w + (len(letters) - 1) * gap
            if last:
                total += 2 * (wide + gap)
            x0 = -total / 2 + (wide + gap if last else 0)
            for i, c in enumerate(letters):
                keys.append(key(c, x0 + w / 2 + i * (w + gap), y, w, h))
        return obj(name, stretch(), children=keys)

    cz = rows_of(CZ_ROWS, 46, 4, "KeyboardCZ")
    cz["bind"] = "keyboardCz"
    en = rows_of(EN_ROWS, 50, 5, "KeyboardEN")
    en["bind"] = "keyboardEn"
    enter = key("Enter", -273 + wide / 2, 0, wide, h, "ENTER", 16)
    enter["bind"] = ["keyboard[]", "buttonEnter"]
    enter["button"]["interactable"] = False  # enabled once a row holds five letters
    back = key("Backspace", 273 - wide / 2, 0, wide, h, "\u232b", 28)
    common = obj("KeyboardCommon", stretch(), children=[enter, back])
    blocker = obj("KeyBlocker", stretch(), bind="disKey", active=False,
                  image={"color": [0, 0, 0, 0], "shape": "rounded", "radius": 8})
    area = obj("Keys", bottom(0, 12, 550, 4 * h + 3 * vgap), children=[cz, en, common, blocker])
    return area


def top_bar():
    return obj("TopBar", top(0, 6, 560, 60), children=[
        obj("BarLine", bottom(0, -2, 560, 2), bind="tilePanel2",
            image={"color": [37, 37, 37, 255], "raycast": False}),
        icon_button("MenuButton", center(-250, 0, 52, 52), "menu", "OpenMenu",
                    icon_bind="settingIm"),
        icon_button("HelpButton", center(-192, 0, 52, 52), "help", "OpenHelp",
                    icon_bind="MenuHelp"),
        label("Logo", center(0, 0, 260, 56), "KVELMO", 36, bind="logoText", bold=True),
        icon_button("ShareButton", center(134, 0, 52, 52), "share", "Share", bind="shareObj",
                    icon_bind="shareIm"),
        icon_button("StatsButton", center(192, 0, 52, 52), "stats", "OpenStats",
                    icon_bind="statIm"),
        obj("CalendarIcon", center(250, 0, 52, 52), children=[
            label("Icon", stretch(), ICON["calendar"], 30, bind="CalIcon", font="icons")]),
    ])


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
            image={"color": [43, 140, 87, 255], "shape": "rounded", "radius": 12},
            children=[label("T", stretch(), "", 20, bind="shareText", bold=True)]),
        obj("Invite", top(100, 430, 180, 56), button={"onClick": "ShareLinkGame"},
            image={"color": [0, 0, 0, 0], "shape": "rounded", "radius": 12}, children=[
                label("Icon", center(-62, 0, 40, 40), ICON["invite"], 24, bind="InviteIm",
                      font="icons"),
                label("T", center(18, 0, 120, 40), "", 20, bind="InviteText", bold=True)]),
    ], image_bind="gameOverImage", y=-40)


def help_panel():
    def example(name, bind, x, letter, color):
        return obj(name, top(x, 0, 56, 56), bind=bind,
                   image={"color": color, "shape": "rounded", "radius": 6},
                   children=[label("L", stretch(), letter, 32, bold=True)])
    return panel("HelpPanel", "helpPanel", 500, 540, [
        close_button("CloseHelp", "scrollExit", 500),
        label("Title", top(0, 20, 300, 40), "", 26, bind="helpTitle", bold=True),
        label("HelpText", top(0, 74, 440, 250), "", 19, bind="scrollText", align="left"),
        obj("Examples", top(0, 340, 300, 56), children=[
            example("Example1", "help1", -60, "A", [43, 140, 87, 255]),
            example("Example2", "help2", 60, "B", [234, 197, 35, 255]),
        ]),
        label("ExampleText", top(0, 410, 440, 90), "", 18, bind="helpExamples", align="left"),
    ], image_bind="scrollIm", animator=False)


def menu_panel():
    dark_box = obj("DarkVariants", top(0, 300, 400, 60), bind="darkBox", children=[
        obj(f"DarkCol{v}", center((v - 2) * 80, 0, 56, 56),
            image={"color": c, "shape": "circle"}, button={"onClick": f"DarkCol{v}"})
        for v, c in ((1, [50, 63, 75, 255]), (2, [81, 60, 87, 255]), (3, [53, 84, 78, 255]))])
    return panel("MenuPanel", "menuPanel", 460, 520, [
        close_button("CloseMenu", "MenuExit", 460),
        obj("HelpRow", top(0, 80, 380, 56), button={"onClick": "OpenHelp"},
            image={"color": [0, 0, 0, 0]},
            children=[label("T", stretch(), "", 24, bind="menuTextHelp")]),
        label("DarkLabel", top(-60, 160, 260, 56), "", 24, bind="menuTextDark"),
        obj("DarkSwitch", top(150, 160, 80, 44), bind="darkButton", button={"onClick": "DarkMode"},
            image={"color": [255, 255, 255, 255], "sprite": "toggle_on", "shape": "rounded",
                   "radius": 22}),
        label("ContrastLabel", top(-60, 230, 260, 56), "", 24, bind="kontrast"),
        obj("ContrastSwitch", top(150, 230, 80, 44), bind="contrasButton",
            button={"onClick": "Barvoslepost"},
            image={"color": [255, 255, 255, 255], "sprite": "toggle_off", "shape": "rounded",
                   "radius": 22}),
        dark_box,
        obj("Czech", top(-95, 380, 170, 52), button={"onClick": "SetCZ"},
            image={"color": [58, 58, 58, 255], "shape": "rounded", "radius": 12},
            children=[label("T", stretch(), "ČEŠTINA", 20, bold=True)]),
        obj("English", top(95, 380, 170, 52), button={"onClick": "SetEN"},
            image={"color": [58, 58, 58, 255], "shape": "rounded", "radius": 12},
            children=[label("T", stretch(), "ENGLISH", 20, bold=True)]),
        obj("Privacy", top(-95, 450, 170, 48), button={"onClick": "OpenPrivacy"},
            image={"color": [0, 0, 0, 0], "shape": "rounded", "radius": 12},
            children=[label("T", stretch(), "", 16, bind="privacyText")]),
        obj("Intro", top(95, 450, 170, 48), button={"onClick": "GdprOff"},
            image={"color": [0, 0, 0, 0], "shape": "rounded", "radius": 12},
            children=[label("T", stretch(), "", 16, bind="introText")]),
    ], image_bind="MenuIm")


def stat_panel():
    kids = [close_button("CloseStats", "statExit", 460),
            label("Logo", top(0, 20, 300, 36), "", 26, bind="statLogo", bold=True)]
    names = ["played", "winPercent", "currentStreak", "MaxStreak"]
    for i, n in enumerate(names):
        kids.append(label(n, top(-165 + i * 110, 70, 100, 44), "0", 34, bind=n, bold=True))
        kids.append(label(f"Caption{i + 1}", top(-165 + i * 110, 116, 104, 40), "", 14,
                          bind=f"stat{i + 1}"))
    kids.append(label("Distribution", top(0, 166, 300, 28), "", 18, bind="distributionText"))
    for k in range(1, 7):
        y = 204 + (k - 1) * 36
        kids.append(label(f"Try{k}", top(-190, y, 30, 30), str(k), 18, bind=f"stat{k + 4}",
                          bold=True))
        kids.append(obj(f"Bar{k}", top(0, y + 3, 320, 24), bind=f"slider0{k}",
                        image={"color": [58, 58, 58, 255], "shape": "rounded", "radius": 4,
                               "raycast": False},
                        slider={"value": 0, "min": 0, "max": 1, "fill": [43, 140, 87, 255]}))
        kids.append(label(f"Count{k}", top(190, y, 50, 30), "0", 18, bind=f"text{k}",
                          bold=True))
    p = panel("StatPanel", "statPanel", 460, 440, kids, image_bind="statPanelImage")
    p["scripts"] = ["Stats"]
    return p


def calendar():
    return obj("Calendar", center(0, 0, 520, 720), bind="Calendar", active=False, children=[
        obj("Background", stretch(), image={"color": DARK_TILE, "shape": "rounded", "radius": 18},
            bind="bookIm"),
        label("Title", top(0, 16, 300, 40), "", 26, bind="bookText"),
        label("Prev", top(-200, 14, 48, 48), ICON["left"], 28, bind="CalPrev", font="icons"),
        label("Next", top(200, 14, 48, 48), ICON["right"], 28, bind="CalNext", font="icons"),
        label("Loading", center(0, 0, 300, 40), "", 22, bind="loadingText"),
        obj("Arrows", bottom(0, 10, 300, 40), children=[
            label("Before", center(-60, 0, 48, 40), ICON["left"], 28, bind="beforeIm",
                  font="icons"),
            label("After", center(60, 0, 48, 40), ICON["right"], 28, bind="nextIm",
                  font="icons"),
        ]),
    ])


def star_panel():
    stars = []
    for i in range(1, 6):
        x = -120 + (i - 1) * 60
        stars.append(obj(f"Star{i}", top(x, 110, 52, 52), button={"onClick": f"Ohodnotit{i}"},
                         image={"color": [0, 0, 0, 0]}, children=[
            label("Gold", stretch(), ICON["star"], 34, color=[234, 197, 35, 255], font="icons"),
            obj("Cover", stretch(), bind=f"StarIm{i}",
                image={"color": DARK_TILE, "shape": "rounded", "radius": 8, "raycast": False},
                children=[label("Empty", stretch(), ICON["star_o"], 34,
                                color=[150, 150, 150, 255], font="icons")]),
        ]))
    return panel("StarPanel", "StarPanel", 440, 320, [
        close_button("CloseRate", "StarExit", 440),
        label("Title", top(0, 30, 360, 36), "", 24, bind="StartText1", bold=True),
        label("Subtitle", top(0, 66, 360, 30), "", 18, bind="StartText2"),
    ] + stars + [
        obj("RateButton", top(0, 200, 220, 56), bind="rateBtn",
            button={"onClick": "RateApp", "interactable": False},
            image={"color": [43, 140, 87, 255], "shape": "rounded", "radius": 12},
            children=[label("T", stretch(), "OK", 22, bold=True)]),
    ], image_bind="RateIm")


def notice(name, bind, close_op, cz_text):
    return panel(name, bind, 440, 260, [
        label("Text", top(0, 40, 380, 140), cz_text, 20),
        obj("OK", bottom(0, 20, 160, 50), button={"onClick": close_op},
            image={"color": [43, 140, 87, 255], "shape": "rounded", "radius": 10},
            children=[label("T", stretch(), "OK", 22, bold=True)]),
    ], animator=False)


def not_in_list():
    return obj("NotInList", top(0, 70, 320, 50), bind="neni",
               animator={"neni": "notice-fade"},
               image={"color": [255, 255, 255, 0], "shape": "rounded", "radius": 10,
                      "raycast": False},
               children=[label("Text", stretch(), "", 22, color=[0, 0, 0, 0], bold=True)])


def layout():
    panel_all = obj("PanelAll", stretch(), bind="PanelAll", children=[
        top_bar(),
        label("DayLabel", top(0, 66, 400, 54), "", 20, bind="textDay"),
        board(),
        keyboards(),
        not_in_list(),
    ])
    root = obj("Canvas", stretch(), tag="Player", bind="canvasScaler",
               scaler={"reference": [600, 600]}, children=[
                   obj("Main Camera", stretch(), bind="cam", camera=[50, 63, 75, 255]),
                   panel_all,
                   obj("Backdrop", stretch(), bind="GameOverPanelBack", active=False,
                       image={"color": [0, 0, 0, 150]}),
                   obj("Overlay", stretch(), bind="trans",
                       image={"color": [20, 20, 20, 0], "raycast": False}),
                   game_over_panel(), stat_panel(), help_panel(), menu_panel(), calendar(),
                   star_panel(),
                   notice("VaskaFix", "VaskaFix", "VaskaClosePanel",
                          "Slovo dne 457 bylo opraveno: hru jsme vám vrátili."),
                   notice("SypkaFix", "SypkaFix", "SypkaClosePanel",
                          "Některá slova dnů jsme opravili: ty dny můžete hrát znovu."),
               ])
    return {
        "controller": "Player",
        "values": {
            "czDaily": "cs_daily.txt", "czAll": "cs_all.txt",
            "enDaily": "en_daily.txt", "enAll": "en_all.txt",
            "slovo": 1, "darkSprite": "toggle_on", "lightSprite": "toggle_off",
        },
        "root": root,
    }


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "layouts/daily.json"
    with open(out, "w", encoding="utf-8") as f:
        json.dump(layout(), f, ensure_ascii=False, indent=1)
        f.write("\n")
