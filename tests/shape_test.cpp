// The daily screen at every screen shape, phone to desktop window, portrait and landscape:
// nothing overlaps or leaves the screen, the keys are large and centred, and wide screens
// keep a phone-shaped column. Also the layout rules underneath: scalers below the root,
// trimming to the parent and the widest shape.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Rig.h"
#include "state/Utf8.h"
#include "tests/Drive.h"
#include "tests/OnScreen.h"
#include "ui/Layout.h"

namespace kv {
namespace {

struct Size {
    int w, h;
};
const Size kSizes[] = {{320, 480},   {480, 900},   {720, 1280},  {1080, 2400}, {1440, 3200},
                       {1536, 2048}, {1600, 2560}, {2400, 1080}, {1000, 600},  {3200, 1440},
                       {1280, 800},  {800, 1280},  {915, 412},   {2402, 1082}, {1920, 1080}};

// Pixels per dp (or CSS pixel) of the device each shape stands for.
struct Device {
    Size size;
    float density;
};
const Device kDevices[] = {{{720, 1280}, 2},      {{1080, 2400}, 2.625}, {{1440, 3200}, 3.5},
                           {{2402, 1082}, 2.625}, {{2400, 1080}, 2.625}, {{3200, 1440}, 3.5},
                           {{915, 412}, 1},       {{1536, 2048}, 2},     {{1600, 2560}, 2},
                           {{800, 1280}, 1},      {{1280, 800}, 1},      {{1920, 1080}, 1},
                           {{1000, 600}, 1},      {{480, 900}, 1}};

// Where the game area (above the banner's room) is this much wider than tall, the board and
// the keys stand side by side.
bool sideBySide(Size s) {
    const double unit = std::min(s.w, s.h) / 600.0;
    return s.w >= 1.6 * (s.h - 60 * unit);
}

const char* kCzechKeys = "ĚŠČŘŽÝÁÍÉÚŮQWERTZUIOPÓASDFGHJKLĎŤYXCVBNMŇ";
const char* kEnglishKeys = "QWERTYUIOPASDFGHJKLZXCVBNM";

struct Box {
    long x = 0, y = 0, w = 0, h = 0;
    long right() const { return x + w; }
    long bottom() const { return y + h; }
};

bool overlap(const Box& a, const Box& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

struct Named {
    std::string field;
    Box box;
};

// What the driver reports of one screen: the objects the player sees at once, and each panel
// as it opens.
struct Screenful {
    std::vector<Named> header, tiles, keys, panels;
    Box day, notInList, column;
    bool allKeysShown = true;
};

// `start` is the size the screen started at, when the window was resized since.
Screenful measure(Size s, bool czech, Size start = {0, 0}) {
    if (start.w == 0) start = s;
    std::vector<std::string> header = {"MenuButton",  "HelpButton",   "logoText",  "shareObj",
                                       "StatsButton", "CalendarIcon", "arrowPrev", "arrowNext"};
    std::vector<std::string> tiles, keys;
    for (int n = 1; n <= 6; ++n)
        for (int i = 0; i < 5; ++i)
            tiles.push_back("panel" + std::to_string(n) + "[" + std::to_string(i) + "]");
    for (const auto& k : utf8::chars(czech ? kCzechKeys : kEnglishKeys))
        keys.push_back("keyboard[" + k + "]");
    keys.insert(keys.end(), {"keyboard[Enter]", "keyboard[Backspace]"});
    // Each panel opens over the board, one after the other. In Czech, a lost day 457 and a
    // player who has started before bring up both notices of the repairs.
    const std::vector<std::pair<std::string, std::string>> panels = {
        {"call OpenHelp", "helpPanel"},
        {"call OpenMenu", "menuPanel"},
        {"call OpenStats", "statPanel"},
        {"call OpenProgress", "progressPanel"},
        {"call OpenRate", "RateIm"},  // a card's face: the card dims the whole screen
        {"call Share", "GameOverPanel"},
        {"", "VaskaFixIm"},
        {"", "SypkaFixIm"},
        {"", "Calendar"},
        {"", "StoreNotice.panel"}};
    const std::vector<std::string> closes = {"call CloseHelp",  "call CloseMenu",
                                             "call CloseStats", "call CloseProgress",
                                             "call CloseRate",  "call CloseGameOver"};

    auto sizeCommand = [](Size z) {
        return "screen-size " + std::to_string(z.w) + " " + std::to_string(z.h);
    };
    std::vector<std::string> c = {"clock 2024-02-29 10:00:00", "set-int firstStart 1",
                                  sizeCommand(start)};
    if (czech) c.insert(c.end(), {"set-text jazyk cz", "set-int wordd457 2"});
    c.insert(c.end(), {"load 1", "wait 1", sizeCommand(s)});
    for (const auto* list : {&header, &tiles, &keys})
        for (const auto& f : *list)
            c.push_back("rect " + f);
    c.push_back("rect textDay");
    c.push_back("rect neni");
    c.push_back("rect PanelAll");
    for (const auto& k : keys)
        c.push_back("shown " + k);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        if (!panels[i].first.empty()) c.push_back(panels[i].first);
        c.push_back("rect " + panels[i].second);
        if (i < closes.size()) c.push_back(closes[i]);
    }

    auto out = test::drive(c);
    std::size_t want = header.size() + tiles.size() + 2 * keys.size() + 3 + panels.size();
    EXPECT_EQ(out.size(), want) << (out.empty() ? "" : out.front());
    Screenful r;
    if (out.size() != want) return r;
    std::size_t line = 0;
    auto box = [&] {
        Box b;
        char sep;
        std::istringstream in(out[line++]);
        in >> b.x >> sep >> b.y >> sep >> b.w >> sep >> b.h;
        return b;
    };
    for (const auto& f : header)
        r.header.push_back({f, box()});
    for (const auto& f : tiles)
        r.tiles.push_back({f, box()});
    for (const auto& f : keys)
        r.keys.push_back({f, box()});
    r.day = box();
    r.notInList = box();
    r.column = box();
    for (std::size_t i = 0; i < keys.size(); ++i)
        r.allKeysShown = r.allKeysShown && out[line++] == "1";
    for (const auto& p : panels)
        r.panels.push_back({p.second, box()});
    return r;
}

// Windows resized after the start: the fit for the starting shape stays in force.
const std::pair<Size, Size> kResized[] = {
    {{1000, 600}, {720, 1280}}, {{2400, 1080}, {1080, 1920}}, {{480, 900}, {1536, 2048}}};

std::string nameOf(Size s, Size start) {
    std::string n = std::to_string(s.w) + "x" + std::to_string(s.h);
    if (start.w) n += " resized from " + std::to_string(start.w) + "x" + std::to_string(start.h);
    return n;
}

TEST(ScreenShape, EverythingFitsWithoutOverlapAtEverySize) {
    std::vector<std::pair<Size, Size>> shapes(std::begin(kResized), std::end(kResized));
    for (Size s : kSizes)
        shapes.push_back({s, {0, 0}});
    for (auto [s, start] : shapes) {
        for (bool czech : {false, true}) {
            SCOPED_TRACE(nameOf(s, start) + (czech ? " Czech" : " English"));
            Screenful r = measure(s, czech, start);
            if (r.tiles.empty()) continue;
            EXPECT_TRUE(r.allKeysShown);

            std::vector<Named> seen = r.header;
            seen.push_back({"textDay", r.day});
            seen.insert(seen.end(), r.tiles.begin(), r.tiles.end());
            seen.insert(seen.end(), r.keys.begin(), r.keys.end());
            std::vector<Named> all = seen;
            all.insert(all.end(), r.panels.begin(), r.panels.end());
            for (const auto& [field, b] : all) {
                EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.right() <= s.w && b.bottom() <= s.h &&
                            b.w > 0 && b.h > 0)
                    << field << " at " << b.x << "," << b.y << " " << b.w << "x" << b.h;
            }
            for (std::size_t i = 0; i < seen.size(); ++i)
                for (std::size_t j = i + 1; j < seen.size(); ++j)
                    EXPECT_FALSE(overlap(seen[i].box, seen[j].box))
                        << seen[i].field << " and " << seen[j].field;

            // The notice of a word not in the list sits over the day label and hides no clue.
            EXPECT_TRUE(overlap(r.notInList, r.day));
            for (const auto* list : {&r.tiles, &r.keys})
                for (const auto& [field, b] : *list)
                    EXPECT_FALSE(overlap(r.notInList, b)) << "not-in-list notice over " << field;

            // Tiles stay square; the keys' block is centred with even margins.
            for (const auto& [field, b] : r.tiles)
                EXPECT_LE(std::abs(b.w - b.h), 1) << field;
            long left = s.w, right = s.w, top = s.h, keysTop = s.h, boardBottom = 0;
            for (const auto& [field, b] : r.keys) {
                left = std::min(left, b.x);
                right = std::min(right, s.w - b.right());
                keysTop = std::min(keysTop, b.y);
            }
            for (const auto& [field, b] : r.tiles) {
                top = std::min(top, b.y);
                boardBottom = std::max(boardBottom, b.bottom());
            }
            // Each panel, notice and card lies within the game's column and is centred in it.
            for (const auto& [field, b] : r.panels) {
                if (field == "StoreNotice.panel") continue;  // below it, in the banner's room
                EXPECT_TRUE(b.x >= r.column.x - 1 && b.right() <= r.column.right() + 1)
                    << field << " " << b.x << "+" << b.w << " outside the column " << r.column.x
                    << "+" << r.column.w;
                EXPECT_LE(std::abs((b.x - r.column.x) - (r.column.right() - b.right())), 3)
                    << field;
            }
            const Box& store = r.panels.back().box;
            EXPECT_TRUE(store.x >= r.column.x - 1 && store.right() <= r.column.right() + 1);
            EXPECT_GE(store.y, r.column.bottom() - 1) << "the store's notice is over the keys";

            if (sideBySide(s)) {
                // The board on the left, the keys on the right.
                long boardRight = 0;
                for (const auto& [field, b] : r.tiles)
                    boardRight = std::max(boardRight, b.right());
                EXPECT_LT(boardRight, left) << "the keys are beside the board";
                continue;
            }
            EXPECT_LE(std::abs(left - right), 3) << left << " vs " << right;
            // The room between the board and the keys went to them, not to an empty band.
            EXPECT_LT(keysTop - boardBottom, s.h / 12) << boardBottom << " to " << keysTop;
            EXPECT_LT(top - r.day.bottom(), s.h / 12);

            // A phone's column, centred, on wide screens: the keys do not stretch across.
            long keysWidth = s.w - left - right;
            EXPECT_LE(keysWidth, static_cast<long>(s.h) * 2 / 3) << keysWidth;
        }
    }
}

TEST(ScreenShape, PhoneKeysAreLargeAndSpanTheWidth) {
    for (bool czech : {false, true}) {
        SCOPED_TRACE(czech ? "Czech" : "English");
        Screenful r = measure({1080, 2400}, czech);
        long left = 1080, right = 1080;
        for (const auto& [field, b] : r.keys) {
            EXPECT_GE(b.h, 120) << field;  // 48 dp at 2.5 px per dp
            left = std::min(left, b.x);
            right = std::min(right, 1080 - b.right());
        }
        EXPECT_LE(left, 40);
        EXPECT_LE(std::abs(left - right), 3);
    }
}

// A fingertip's size at every shape, in the dp of the device the shape stands for: keys at
// least 40 tall, the header's buttons and the day arrows at least 44 a side.
TEST(ScreenShape, KeysAndButtonsAreFingerSized) {
    for (const auto& [s, density] : kDevices) {
        for (bool czech : {false, true}) {
            SCOPED_TRACE(nameOf(s, {0, 0}) + (czech ? " Czech" : " English"));
            Screenful r = measure(s, czech);
            // A copy: clang 14 cannot capture a structured binding.
            const auto dp = [&, perDp = density](long px) {
                return static_cast<float>(px) / perDp;
            };
            for (const auto& [field, b] : r.keys)
                EXPECT_GE(dp(b.h), 40) << field << " " << b.w << "x" << b.h;
            for (const auto& [field, b] : r.header) {
                if (field == "logoText") continue;
                EXPECT_GE(dp(b.w), 44) << field << " " << b.w << "x" << b.h;
                EXPECT_GE(dp(b.h), 44) << field << " " << b.w << "x" << b.h;
            }
        }
    }
}

// A notice that must be answered dims the game and takes every tap until it is: at a
// landscape phone's shape it used to lie over the key rows and swallow only some of the
// letters typed.
TEST(ScreenShape, ANoticeToAnswerBlocksTheKeysUntilItIsAnswered) {
    for (Size s : {Size{2400, 1080}, Size{1080, 2400}, Size{915, 412}}) {
        SCOPED_TRACE(nameOf(s, {0, 0}));
        auto out = test::drive(
            {"clock 2024-02-29 10:00:00", "set-int firstStart 1", "set-text jazyk cz",
             "set-int wordd457 2", "screen-size " + std::to_string(s.w) + " " + std::to_string(s.h),
             "load 1", "wait 1", "shown SypkaFix", "type PRÁCE", "text word1[0]",
             "call VaskaClosePanel", "call SypkaClosePanel", "type PRÁCE", "press Enter", "wait 3",
             "type SÁZET", "store-text word1", "text word2[0]", "text word2[4]"});
        EXPECT_EQ(out, (std::vector<std::string>{"1", "", "PRÁCE", "S", "T"}));
    }
}

// The real game in-process, so every shown object can be walked.
struct Game : Rig {
    Game(Size s, bool czech, Size start) {
        if (czech) {
            store.setText("jazyk", "cz");
            store.setInt("wordd457", 2);
        }
        device.setSize(start.w ? start.w : s.w, start.w ? start.h : s.h);
        app.start(1);
        for (int i = 0; i < 60; ++i)
            app.frame(1.0 / 60.0);
        device.setSize(s.w, s.h);
    }
};

TEST(ScreenShape, EveryShownObjectOfEveryPanelStaysOnScreen) {
    const char* opens[] = {"",         "OpenHelp", "OpenMenu",    "OpenStats",
                           "OpenRate", "Share",    "OpenProgress"};
    std::vector<std::pair<Size, Size>> shapes(std::begin(kResized), std::end(kResized));
    for (Size s :
         {Size{320, 480}, Size{1080, 2400}, Size{1536, 2048}, Size{2400, 1080}, Size{1000, 600},
          Size{3200, 1440}, Size{915, 412}, Size{2402, 1082}, Size{1920, 1080}, Size{1600, 2560}})
        shapes.push_back({s, {0, 0}});
    for (auto [s, start] : shapes) {
        for (bool czech : {false, true}) {
            // In Czech both notices of corrected days are up at the start.
            Game g(s, czech, start);
            for (const char* op : opens) {
                SCOPED_TRACE(nameOf(s, start) + (czech ? " Czech " : " English ") + op);
                if (*op) g.app.call(op);
                g.app.layout();
                test::expectShownOnScreen(*g.app.screen(), static_cast<float>(s.w),
                                          static_cast<float>(s.h));
                for (const char* close :
                     {"CloseHelp", "CloseMenu", "CloseStats", "CloseRate", "CloseGameOver"})
                    g.app.call(close);
            }
        }
    }
}

// A cell's date is readable at a phone's size: at least 12 dp, in a box that holds its two
// lines ("29.12." over "2024") without shrinking them.
TEST(ScreenShape, CalendarDatesAreReadableOnAPhone) {
    for (const auto& [s, density] : {Device{{720, 1280}, 2}, Device{{1080, 2400}, 2.625},
                                     Device{{2402, 1082}, 2.625}, Device{{915, 412}, 1}}) {
        SCOPED_TRACE(nameOf(s, {0, 0}));
        Game g(s, false, {0, 0});
        g.app.call("OpenCalendar");
        g.frames(180);
        g.app.layout();
        Object* date = nullptr;
        g.app.screen()->forEach([&](Object& o) {
            if (!date && o.name == "Date" && o.activeInHierarchy() && !o.text->value.empty())
                date = &o;
        });
        ASSERT_TRUE(date);
        const float px = date->text->size * date->unit;
        EXPECT_GE(px / density, 12) << date->text->value;
        EXPECT_GE(date->world.h, 2.2f * px) << "room for two lines";
        EXPECT_GE(date->world.w, 3.3f * px) << "room for \"29.12.\"";
    }
}

// Layout rules on small trees: a scaler below the root, trimming to the parent, the widest
// shape, and the pixels per unit each object records.
struct Tree {
    Screen screen;
    Object *column = nullptr, *inner = nullptr;

    Tree() {
        screen.root = std::make_unique<Object>();
        screen.root->scaler = Scaler{{600, 600}};
        auto c = std::make_unique<Object>();
        c->anchor = {0, 0, 1, 1};
        c->size = {0, 0};
        c->keepInside = true;
        c->maxAspect = 0.5f;
        c->scaler = Scaler{{100, 200}};
        auto i = std::make_unique<Object>();
        i->size = {100, 200};
        column = c.get();
        inner = i.get();
        c->addChild(std::move(i));
        screen.root->addChild(std::move(c));
    }
};

void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01);
    EXPECT_NEAR(r.y, y, 0.01);
    EXPECT_NEAR(r.w, w, 0.01);
    EXPECT_NEAR(r.h, h, 0.01);
}

TEST(LayoutRules, NestedScalerTrimAndWidestShape) {
    struct Case {
        const char* what;
        float w, h, shiftUp;
        Rect column;
        float innerUnit;
    } cases[] = {
        // Portrait: the column is the whole screen; its scaler fits 100 x 200 in it.
        {"portrait", 1200, 2400, 0, {0, 0, 1200, 2400}, 12},
        // Landscape: half as wide as tall, centred.
        {"landscape", 2400, 1200, 0, {900, 0, 600, 1200}, 6},
        // Moved up by 100 units (200 px): the top is trimmed, nothing leaves the screen,
        // and the narrower height narrows the column with it.
        {"moved up", 2400, 1200, 100, {950, 0, 500, 1000}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tree t;
        t.column->position = {0, c.shiftUp};
        layoutScreen(t.screen, c.w, c.h);
        expectRect(t.column->world, c.column.x, c.column.y, c.column.w, c.column.h);
        EXPECT_FLOAT_EQ(t.column->unit, 2);
        EXPECT_FLOAT_EQ(t.inner->unit, c.innerUnit);
        expectRect(t.inner->world, c.column.x, c.column.y, c.column.w, c.column.h);
        EXPECT_FLOAT_EQ(t.screen.scale, 2);
    }
}

// The second placement is taken exactly while the parent is at least `from` times as wide as
// tall, with its own scaler reference, and dropped again when the shape goes back.
TEST(LayoutRules, WidePlacementFollowsTheParentsShape) {
    const char* json = R"({"controller": "X", "root": {"scaler": {"reference": [100, 100]},
        "children": [{"name": "C", "anchor": [0, 0, 1, 1], "size": [0, 0], "maxAspect": 0.5,
                      "scaler": {"reference": [50, 100]},
                      "wide": {"from": 2, "anchor": [0, 0, 1, 1], "size": [0, 0],
                               "reference": [400, 100]},
                      "children": [{"name": "In", "size": [10, 10]}]}]}})";
    LoadedLayout l = parseLayout(json, "wide.json", nullptr);
    Screen screen;
    screen.root = std::move(l.root);
    Object* c = screen.root->child("C");
    struct Case {
        float w, h;
        bool wide;
        float x, width, innerUnit;
    } cases[] = {
        {1000, 1000, false, 250, 500, 10},  // square: the narrow column
        {1999, 1000, false, 749.5, 500, 10},
        {2000, 1000, true, 0, 2000, 5},     // twice as wide: the whole width, 400 units across
        {1000, 1000, false, 250, 500, 10},  // and back
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h));
        layoutScreen(screen, k.w, k.h);
        EXPECT_EQ(c->placedWide, k.wide);
        expectRect(c->world, k.x, 0, k.width, k.h);
        EXPECT_FLOAT_EQ(c->child("In")->unit, k.innerUnit);
    }
}

TEST(LayoutRules, DegenerateRectanglesStayFinite) {
    for (Vec2 size : {Vec2{-700, -700}, Vec2{-600, -600}}) {
        Tree t;
        t.column->anchor = {0.5f, 0.5f, 0.5f, 0.5f};
        t.column->size = size;
        t.column->keepInside = false;
        layoutScreen(t.screen, 600, 600);
        const Rect& r = t.inner->world;
        EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) &&
                    std::isfinite(r.h) && std::isfinite(t.inner->unit));
    }
}

TEST(LayoutRules, MalformedShapePropertiesAreNamedErrors) {
    struct Case {
        const char* json;
        const char* mentions;
    } cases[] = {
        {R"({"controller": "X", "root": {"maxAspect": 0}})", "maxAspect"},
        {R"({"controller": "X", "root": {"maxAspect": -1}})", "maxAspect"},
        {R"({"controller": "X", "root": {"maxAspect": "wide"}})", "maxAspect"},
        {R"({"controller": "X", "root": {"keepInside": 1}})", "keepInside"},
        {R"({"controller": "X", "root": {"size": [1e300, 1]}})", "size"},
        {R"({"controller": "X", "root": {"pos": [0, -1e39]}})", "pos"},
        {R"({"controller": "X", "root": {"wide": {"from": 0}}})", "wide"},
        {R"({"controller": "X", "root": {"wide": {"anchor": [0, 1]}}})", "wide.anchor"},
        {R"({"controller": "X", "root": {"wide": {"maxAspect": -2}}})", "wide.maxAspect"},
        {R"({"controller": "X", "root": {"wide": {"reference": [0, 5]}}})", "wide.reference"},
        {R"({"controller": "X", "root": {"wide": [1, 2]}})", "wide"},
    };
    for (const auto& c : cases) {
        std::string e;
        try {
            parseLayout(c.json, "shape.json", nullptr);
        } catch (const LayoutError& err) {
            e = err.what();
        }
        EXPECT_NE(e.find("shape.json"), std::string::npos) << c.json << " -> " << e;
        EXPECT_NE(e.find(c.mentions), std::string::npos) << c.json << " -> " << e;
    }
}

}  // namespace
}  // namespace kv
