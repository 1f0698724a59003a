// The desktop backend: what the painter puts on screen (read back from the driver's PNG
// screenshots at the tiles' own rectangles), its animations, and the desktop device helpers.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/Spawner.h"
#include "app/Rig.h"
#include "platform/desktop/Png.h"
#include "platform/desktop/SdlPlatform.h"
#include "platform/paint/Painter.h"
#include "tests/Drive.h"
#include "ui/Layout.h"

namespace kv {
namespace {

using Rgb = std::array<int, 3>;

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

// A screenshot taken after `commands`, with the on-screen rectangles of `fields`.
struct Shot {
    PixelImage image;
    std::vector<Box> boxes;

    Rgb at(int x, int y) const {
        const std::uint8_t* p = image.at(x, y);
        return {p[0], p[1], p[2]};
    }
    // A point at fractions of a field's rectangle.
    Rgb at(std::size_t field, float fx, float fy) const {
        const Box& b = boxes[field];
        return at(b.x + static_cast<int>(static_cast<float>(b.w) * fx),
                  b.y + static_cast<int>(static_cast<float>(b.h) * fy));
    }
};

Shot shoot(std::vector<std::string> commands, const std::vector<std::string>& fields) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string path =
        ::testing::TempDir() + "kvelmo_" + info->test_suite_name() + "_" + info->name() + ".png";
    commands.push_back("screenshot " + path);
    for (const auto& f : fields)
        commands.push_back("rect " + f);
    auto out = test::drive(commands);
    Shot shot;
    EXPECT_EQ(out.size(), fields.size()) << (out.empty() ? "" : out.front());
    for (const auto& line : out) {
        Box b;
        char sep;
        std::istringstream in(line);
        in >> b.x >> sep >> b.y >> sep >> b.w >> sep >> b.h;
        shot.boxes.push_back(b);
    }
    std::string error;
    EXPECT_TRUE(readPng(path, shot.image, error)) << error;
    std::remove(path.c_str());
    return shot;
}

void expectNear(const Rgb& got, const Rgb& want, const std::string& what, int tolerance = 1) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > tolerance) {
            ADD_FAILURE() << what << ": got " << got[0] << "," << got[1] << "," << got[2]
                          << " want " << want[0] << "," << want[1] << "," << want[2];
            return;
        }
}

int difference(const Rgb& a, const Rgb& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The day's answer is set to SPINE, whatever the shipped list holds; SIREN scores green,
// yellow, grey, yellow, yellow.
const std::vector<std::string> kDayOne = {"clock 2022-01-01 10:00:00", "load 1", "call CloseHelp",
                                          "set-text wordle SPINE", "wait 1"};

struct ThemeCase {
    const char* name;
    std::vector<std::string> switches;
    Rgb green, yellow, grey, blank;
};

TEST(DesktopScreenshot, ScoredRowAndBlankTilesInEveryThemeAndPalette) {
    const Rgb white{255, 255, 255}, darkBlank{40, 40, 40};
    const ThemeCase cases[] = {
        {"dark", {}, {43, 140, 87}, {234, 197, 35}, {80, 80, 80}, darkBlank},
        {"light", {"call DarkMode"}, {43, 140, 87}, {234, 197, 35}, {120, 120, 120}, white},
        {"dark colour-blind",
         {"call Barvoslepost"},
         {234, 125, 56},
         {146, 189, 250},
         {80, 80, 80},
         darkBlank},
        {"light colour-blind",
         {"call DarkMode", "call Barvoslepost"},
         {234, 125, 56},
         {146, 189, 250},
         {120, 120, 120},
         white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto commands = kDayOne;
        commands.insert(commands.end(), c.switches.begin(), c.switches.end());
        for (const char* cmd : {"wait 1", "type SIREN", "press Enter", "wait 1.2"})
            commands.emplace_back(cmd);
        Shot s = shoot(commands, {"panel1[0]", "panel1[1]", "panel1[2]", "panel1[3]", "panel1[4]",
                                  "panel2[2]"});
        ASSERT_EQ(s.boxes.size(), 6u);
        const Rgb want[] = {c.green, c.yellow, c.grey, c.yellow, c.yellow};
        // Left of the letter, which covers the centre.
        for (std::size_t i = 0; i < 5; ++i)
            expectNear(s.at(i, 0.15f, 0.5f), want[i], "tile " + std::to_string(i));
        // A blank tile: its colour inside, its frame a visible tint at the edge.
        expectNear(s.at(5, 0.5f, 0.5f), c.blank, "blank tile");
        const Box& b = s.boxes[5];
        EXPECT_GT(difference(s.at(b.x + 2, b.y + b.h / 2), c.blank), 60) << "frame edge";
    }
}

// How many of the four points just inside the middle of a field's edges have `colour`:
// what a panel holds stays clear of its edges.
int edgePointsOf(const Shot& s, const Rgb& colour) {
    const Box& b = s.boxes[0];
    const int inset = 6;
    const std::pair<int, int> points[] = {{b.x + inset, b.y + b.h / 2},
                                          {b.x + b.w - inset, b.y + b.h / 2},
                                          {b.x + b.w / 2, b.y + inset},
                                          {b.x + b.w / 2, b.y + b.h - inset}};
    int n = 0;
    for (const auto& [x, y] : points)
        n += difference(s.at(x, y), colour) <= 3 ? 1 : 0;
    return n;
}

TEST(DesktopScreenshot, GameOverPanelIsDrawnOnceTheLogicOpensIt) {
    auto won = kDayOne;
    for (const char* cmd : {"type SPINE", "press Enter"})
        won.emplace_back(cmd);
    Shot before = shoot(won, {"gameOverImage"});
    won.emplace_back("wait 1.6");  // opens at 1.3 s, then fades in
    Shot after = shoot(won, {"gameOverImage"});
    ASSERT_EQ(after.boxes.size(), 1u);
    const Rgb panel{40, 40, 40};
    EXPECT_LE(edgePointsOf(before, panel), 1);
    EXPECT_GE(edgePointsOf(after, panel), 3);
}

TEST(DesktopScreenshot, NotInListNoticeShowsThenFades) {
    auto rejected = kDayOne;
    for (const char* cmd : {"type ZZZZZ", "press Enter", "wait 0.5"})
        rejected.emplace_back(cmd);
    Shot shown = shoot(rejected, {"neni"});
    rejected.emplace_back("wait 1.5");
    Shot gone = shoot(rejected, {"neni"});
    ASSERT_EQ(shown.boxes.size(), 1u);
    // A light box with dark text while it plays; the background alone afterwards.
    Rgb box = shown.at(0, 0.04f, 0.5f);
    EXPECT_GT(box[0] + box[1] + box[2], 3 * 220);
    EXPECT_GT(difference(gone.at(0, 0.04f, 0.5f), box), 200);
}

TEST(DesktopScreenshot, ScoredTilesFlipAsTheyTakeTheirColour) {
    // CRANE: the first tile is revealed at once and flips for a quarter of a second.
    auto at = [](const char* wait) {
        auto c = kDayOne;
        for (const char* cmd : {"type CRANE", "press Enter", wait})
            c.emplace_back(cmd);
        return shoot(c, {"panel1[0]"});
    };
    Shot before = at("wait 0.08"), after = at("wait 0.18"), done = at("wait 0.5");
    ASSERT_EQ(done.boxes.size(), 1u);
    const Rgb blank{40, 40, 40}, scored = done.at(0, 0.15f, 0.5f);
    ASSERT_GT(difference(scored, blank), 30);
    Rgb topEdge = done.at(0, 0.15f, 0.1f);
    // Until it is edge-on the tile keeps its blank look; after, it shows its colour. Either
    // way it is narrowed about its middle, so its top edge is not drawn.
    expectNear(before.at(0, 0.15f, 0.5f), blank, "first half of the flip", 2);
    expectNear(after.at(0, 0.15f, 0.5f), scored, "second half of the flip", 2);
    EXPECT_GT(difference(before.at(0, 0.15f, 0.1f), topEdge), 30);
    EXPECT_GT(difference(after.at(0, 0.15f, 0.1f), topEdge), 30);
}

TEST(DesktopDriver, PictureCommandsReportTheirErrors) {
    auto out = test::drive({"clock 2022-01-01 10:00:00", "load 1", "rect nosuchfield",
                            "screenshot /nonexistent-dir/x.png", "screenshot"});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], "error: no field nosuchfield");
    EXPECT_EQ(out[1].rfind("error: /nonexistent-dir/x.png", 0), 0u) << out[1];
    EXPECT_EQ(out[2], "error: screenshot takes FILE");
}

// A bare screen of one object, laid out at one pixel per unit.
struct Bare {
    Screen screen;
    Object* root;
    Bare() {
        screen.root = std::make_unique<Object>();
        root = screen.root.get();
        root->anchor = {0, 0, 1, 1};
        root->size = {0, 0};
        root->screen = &screen;
        root->cameraBackground = Color::bytes(0, 0, 0, 255);
    }
};

TEST(DesktopPainter, LongTextShrinksIntoItsBox) {
    Bare b;
    auto label = std::make_unique<Object>();
    label->size = {100, 40};
    label->text = Text{};
    label->text->value = "WWWWWWWWWWWWWWWWWWWW";
    label->text->size = 40;
    label->text->color = Color::bytes(255, 255, 255, 255);
    b.root->addChild(std::move(label));
    layoutScreen(b.screen, 400, 200);  // the box spans x 150..250
    Painter p;
    p.paint(b.screen, 400, 200);
    const auto* px = p.frame().pixels.data();
    int inside = 0, outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) {
            bool lit = px[(y * p.frame().width + x) * 4] > 100;
            (x >= 148 && x < 252 ? inside : outside) += lit ? 1 : 0;
        }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

// A component of the toolkit's own, made here as a new one would be: a square inset in its
// object, read from the layout and drawn with no change to the painter.
struct Badge final : Drawing {
    Color color;
    float inset = 0;
    std::unique_ptr<Drawing> copy() const override { return std::make_unique<Badge>(*this); }
    void draw(Canvas& canvas, const Rect& r, float unit) const override {
        const float in = inset * unit;
        canvas.shape({r.x + in, r.y + in, r.w - 2 * in, r.h - 2 * in}, 0, 0, color);
    }
};

bool badgeKnown() {
    static const bool added = addDrawingComponent("badge", [](const ComponentFields& f) {
        auto b = std::make_unique<Badge>();
        b->color = f.color("color", Color::bytes(255, 255, 255, 255));
        b->inset = f.number("inset", 0);
        if (b->inset < 0) f.refuse("inset", "an inset is not negative");
        return b;
    });
    return added;
}

TEST(DesktopPainter, ANewComponentIsDrawnFromItsLayoutWithoutThePainterKnowingIt) {
    ASSERT_TRUE(badgeKnown());
    // Neither a key of the layout's own nor one taken twice.
    EXPECT_FALSE(addDrawingComponent("image", [](const ComponentFields&) { return nullptr; }));
    EXPECT_FALSE(addDrawingComponent("badge", [](const ComponentFields&) { return nullptr; }));

    auto l = parseLayout(R"({"controller": "X",
        "root": {"anchor": [0, 0, 0, 0], "pos": [100, -100], "size": [100, 100],
                 "badge": {"color": [255, 0, 0, 255], "inset": 10}},
        "templates": {"copy": {"anchor": [0, 0, 0, 0], "pos": [240, -100], "size": [100, 100],
                 "badge": {"color": [0, 0, 255, 255]}}}})",
                         "badge.json", nullptr);
    Bare b;
    b.root->addChild(std::move(l.root));
    // Each copy of a template draws its own.
    b.root->addChild(l.templates.at("copy")->clone());
    layoutScreen(b.screen, 300, 200);
    Painter p;
    p.paint(b.screen, 300, 200);
    const auto at = [&](int x, int y) {
        const auto* px = p.frame().pixels.data() + (y * p.frame().width + x) * 4;
        return std::array<int, 3>{px[0], px[1], px[2]};
    };
    EXPECT_EQ(at(100, 100), (std::array<int, 3>{255, 0, 0}));  // inside the inset square
    EXPECT_EQ(at(55, 55), (std::array<int, 3>{0, 0, 0}));      // in the object, outside it
    EXPECT_EQ(at(240, 100), (std::array<int, 3>{0, 0, 255}));  // the template's copy

    // Its keys are read with the layout's own checks, and it may refuse a value.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"inset": "wide"})", "badge.inset: expected a number"},
        {R"({"color": [1, 2]})", "badge.color: a colour is"},
        {R"({"inset": -4})", "badge.inset: an inset is not negative"},
        {"3", "badge: expected an object"},
    };
    for (const auto& [entry, message] : bad) {
        std::string error;
        try {
            parseLayout(std::string(R"({"controller": "X", "root": {"badge": )") + entry + "}}",
                        "bad.json", nullptr);
        } catch (const LayoutError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(message), std::string::npos) << entry << ": " << error;
    }
}

TEST(DesktopPainter, AnimatingOnlyWhileAKnownAnimationRuns) {
    struct Case {
        const char* animation;
        double after;
        bool moving;
    };
    const Case cases[] = {
        {"pop-flip", 0.05, true},        {"pop-flip", 0.2, false},
        {"shake", 0.25, true},           {"shake", 0.35, false},
        {"notice-fade", 1.5, true},      {"notice-fade", 1.7, false},
        {"fade-scale-in", 0.1, true},    {"fade-scale-in", 0.25, false},
        {"no-such-animation", 0, false},
    };
    Painter p;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.animation) + " after " + std::to_string(c.after));
        Bare b;
        b.root->animator = Animator{{{"go", c.animation}}, "", -1};
        b.screen.time = 3;
        b.root->fire("go");
        b.screen.time += c.after;
        EXPECT_EQ(p.animating(b.screen), c.moving);
        // A hidden object moves nobody.
        b.root->setActive(false);
        EXPECT_FALSE(p.animating(b.screen));
    }
}

TEST(DesktopPainter, AnimationsReturnToRest) {
    for (const char* name : {"pop-flip", "shrink", "shake", "notice-fade", "fade-scale-in"}) {
        SCOPED_TRACE(name);
        double len = animationLength(name);
        AnimState mid = animationAt(name, len / 4, 2);
        AnimState end = animationAt(name, len, 2);
        EXPECT_TRUE(mid.scale != 1 || mid.offsetX != 0 || mid.alpha != 1 || mid.notice);
        EXPECT_FLOAT_EQ(end.scale, 1);
        EXPECT_FLOAT_EQ(end.offsetX, 0);
        EXPECT_FLOAT_EQ(end.alpha, 1);
        EXPECT_FALSE(end.notice);
    }
    // The notice stays fully visible, then fades out over its last 0.4 s.
    EXPECT_FLOAT_EQ(animationAt("notice-fade", 1.1, 1).alpha, 1);
    EXPECT_NEAR(animationAt("notice-fade", 1.4, 1).alpha, 0.5f, 0.01f);
    // A shake moves by up to 10 units, in pixels.
    float widest = 0;
    for (double t = 0; t < 0.3; t += 0.005)
        widest = std::max(widest, std::abs(animationAt("shake", t, 2).offsetX));
    EXPECT_GT(widest, 12);
    EXPECT_LE(widest, 20);
}

// The rows of a frame that hold lit pixels, as runs: one run a line of text.
int litBands(const paint::Image& f) {
    int bands = 0;
    bool inside = false;
    for (int y = 0; y < f.height; ++y) {
        bool lit = false;
        for (int x = 0; x < f.width && !lit; ++x)
            lit = f.pixels[(static_cast<std::size_t>(y) * f.width + x) * 4] > 100;
        if (lit && !inside) ++bands;
        inside = lit;
    }
    return bands;
}

TEST(DesktopPainter, TextBreaksAtItsLineBreaksAndWrapsAtSpaces) {
    struct Case {
        const char* value;
        int lines;
    };
    const Case cases[] = {
        {"ONE", 1},
        {"ONE\nTWO", 2},
        {"ONE TWO THREE FOUR", 2},  // wider than the box, tall enough for two lines
        {"A\n\nB", 2},              // an empty line keeps its room
        {"\xff\xfe\xc3", 1},        // not UTF-8: drawn as replacement glyphs
    };
    Painter p;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Bare b;
        auto label = std::make_unique<Object>();
        label->size = {300, 160};
        label->text = Text{};
        label->text->value = c.value;
        label->text->size = 40;
        label->text->color = Color::bytes(255, 255, 255, 255);
        b.root->addChild(std::move(label));
        layoutScreen(b.screen, 400, 200);
        p.paint(b.screen, 400, 200);
        EXPECT_EQ(litBands(p.frame()), c.lines);
    }
}

TEST(DesktopPainter, UnreadableFontsAreFontErrors) {
    std::vector<unsigned char> good;
    {
        std::FILE* f = std::fopen(Painter::kFontFiles[0].path, "rb");
        ASSERT_NE(f, nullptr);
        int c;
        while ((c = std::fgetc(f)) != EOF)
            good.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
    }
    auto with = [&](auto change) {
        auto bytes = good;
        change(bytes);
        return bytes;
    };
    using Bytes = std::vector<unsigned char>;
    // The first glyph built of others made one of its own parts.
    auto selfMade = [](Bytes& b) {
        auto u16 = [&](std::size_t at) { return static_cast<std::size_t>(b[at] << 8 | b[at + 1]); };
        auto u32 = [&](std::size_t at) { return u16(at) << 16 | u16(at + 2); };
        std::map<std::string, std::size_t> tables;
        for (std::size_t i = 0; i < u16(4); ++i)
            tables[std::string(b.begin() + 12 + i * 16, b.begin() + 16 + i * 16)] =
                u32(12 + i * 16 + 8);
        const bool wide = u16(tables["head"] + 50) != 0;
        for (std::size_t g = 0; g < u16(tables["maxp"] + 4); ++g) {
            std::size_t at = tables["glyf"] +
                             (wide ? u32(tables["loca"] + g * 4) : 2 * u16(tables["loca"] + g * 2));
            if (b[at] & 0x80) {  // fewer than no contours: made of other glyphs
                b[at + 12] = static_cast<unsigned char>(g >> 8);
                b[at + 13] = static_cast<unsigned char>(g);
                return;
            }
        }
        FAIL() << "no glyph made of others";
    };
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"zeros", Bytes(4096, 0)},
        {"only the header", Bytes(good.begin(), good.begin() + 12)},
        {"cut in half", Bytes(good.begin(), good.begin() + good.size() / 2)},
        {"a table past the end", with([](Bytes& b) { b[12 + 8] = 0x7f; })},
        {"more tables than the file holds", with([](Bytes& b) { b[4] = 0xff; })},
        {"a glyph made of itself", with(selfMade)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        auto icons = good;
        EXPECT_THROW(Painter({bytes, good, icons}), FontError);
    }
    EXPECT_THROW(Painter({good, good}), FontError);
    EXPECT_NO_THROW(Painter({good, good, good}));
}

// The installed fonts are mapped rather than read; what cannot be mapped comes back empty, so
// the painter reports it as a font it cannot read.
TEST(DesktopPainter, FontFilesAreMappedAndDrawLikeTheirBytes) {
    const char* font = Painter::kFontFiles[0].path;
    const std::string base = ::testing::TempDir() + "kvelmo_font_map";
    const std::string emptyFile = base + "_empty.ttf";
    std::fclose(std::fopen(emptyFile.c_str(), "wb"));
    const std::pair<const char*, std::string> missing[] = {
        {"no such file", base + "_none.ttf"}, {"a directory", "/"}, {"an empty file", emptyFile}};
    for (const auto& [what, path] : missing) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(paint::FontBytes::map(path.c_str()).empty());
    }
    std::remove(emptyFile.c_str());

    std::vector<unsigned char> bytes;
    std::FILE* f = std::fopen(font, "rb");
    ASSERT_NE(f, nullptr);
    for (int c; (c = std::fgetc(f)) != EOF;)
        bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    paint::FontBytes mapped = paint::FontBytes::map(font);
    ASSERT_EQ(mapped.bytes().size(), bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), mapped.bytes().begin()));
    // Its pages are let go once it is checked and read again as glyphs are drawn.
    const paint::Font fromFile(std::move(mapped), "mapped"), inMemory(bytes, "read");
    for (char32_t c : {U'A', U'č', U'8'}) {
        const auto a = fromFile.render(fromFile.glyph(c), 40, 0.25f);
        const auto b = inMemory.render(inMemory.glyph(c), 40, 0.25f);
        EXPECT_GT(a.width, 0);
        EXPECT_EQ(a.coverage, b.coverage);
    }
}

// A painter that draws each frame again only where it changed shows what a painter that
// draws it whole shows, through typing, a press, a row that flips, a panel that opens and the
// calendar.
TEST(DesktopPainter, FramesDrawnWhereTheyChangedMatchWholeFrames) {
    Rig rig;
    rig.device.setSize(360, 640);
    rig.app.start(1);
    Painter live;
    int checked = 0;
    struct {
        double time = -1;
        float x = 0, y = 0;
    } press;
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            rig.frames(1);
            rig.app.layout();
            Screen& s = *rig.app.screen();
            live.paint(s, 360, 640);
            const auto changed = live.takeDamage();
            if (i % 4 != 0) continue;
            Painter whole;
            const double now = std::exchange(s.time, press.time);
            whole.pressAt(s, press.x, press.y);
            s.time = now;
            whole.paint(s, 360, 640);
            const auto& a = live.frame().pixels;
            const auto& b = whole.frame().pixels;
            auto at = std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin();
            ASSERT_EQ(at, static_cast<long>(a.size()))
                << "pixel " << at / 4 % 360 << "," << at / 4 / 360 << " of frame " << i
                << " of a step, " << changed.size() << " rectangles, checked " << checked;
            ++checked;
        }
    };
    step(2);
    for (const char* c : {"C", "R", "A", "N", "E"}) {
        rig.app.layout();
        const Object& k = rig.key(c);
        press = {rig.app.screen()->time, k.world.x + k.world.w / 2, k.world.y + k.world.h / 2};
        live.pressAt(*rig.app.screen(), press.x, press.y);
        rig.press(c);
        step(6);
    }
    rig.press("Enter");
    step(80);
    Object* stats = nullptr;
    rig.app.screen()->forEach([&](Object& o) {
        if (!stats && o.button && o.button->onClick == "OpenStats" && o.activeInHierarchy())
            stats = &o;
    });
    ASSERT_NE(stats, nullptr);
    rig.app.press(*stats);
    step(30);
    rig.app.call("CloseStats");
    step(20);
    // A long list that scrolls, most of it out of sight, and a year turned back.
    rig.app.call("OpenCalendar");
    step(60);
    Spawner* grid = nullptr;
    rig.app.screen()->forEach([&](Object& o) {
        if (!grid) grid = o.script<Spawner>();
    });
    ASSERT_NE(grid, nullptr);
    grid->PrevWords();
    step(30);
    EXPECT_GT(checked, 60);
    // Nothing moves: nothing is drawn again.
    rig.app.layout();
    live.paint(*rig.app.screen(), 360, 640);
    live.paint(*rig.app.screen(), 360, 640);
    live.takeDamage();
    live.paint(*rig.app.screen(), 360, 640);
    EXPECT_TRUE(live.takeDamage().empty());
}

// A letter typed redraws its tile and its key, not the board and the keyboard around them;
// the frame that ends the tile's pop no more.
TEST(DesktopPainter, ALetterTypedRedrawsItsTileAndItsKey) {
    constexpr int kW = 480, kH = 900;
    Rig rig;
    rig.device.setSize(kW, kH);
    rig.app.start(1);
    rig.app.call("CloseHelp");
    Painter live;
    auto frame = [&] {
        rig.frames(1);
        rig.app.layout();
        live.paint(*rig.app.screen(), kW, kH);
        long long area = 0;
        for (const PixelRect& r : live.takeDamage())
            area += static_cast<long long>(r.width()) * r.height();
        return static_cast<double>(area) / (kW * kH);
    };
    for (int i = 0; i < 30; ++i)
        frame();
    for (const char* c : {"C", "R", "A"}) {
        rig.press(c);
        EXPECT_LT(frame(), 0.05) << c;
        for (int i = 0; i < 30; ++i)
            EXPECT_LT(frame(), 0.05) << c << ", frame " << i;
    }
    rig.press("Backspace");
    EXPECT_LT(frame(), 0.05);
}

// The day label and its countdown are set before the daily screen's first picture.
TEST(DesktopPainter, TheDailyScreensFirstPictureHasTheDayAndTheCountdown) {
    Rig rig;
    rig.app.start(1);
    const Object* day = rig.player().field("textDay");
    ASSERT_NE(day, nullptr);
    ASSERT_TRUE(day->text);
    EXPECT_EQ(day->text->value, "WORD 790\nnext: 14:00:00");
}

TEST(DesktopDevice, TypedCharactersNameTheirKeys) {
    const std::pair<const char*, const char*> cases[] = {
        {"a", "A"}, {"Q", "Q"}, {"á", "Á"}, {"č", "Č"}, {"ď", "Ď"}, {"ě", "Ě"},
        {"ň", "Ň"}, {"ř", "Ř"}, {"š", "Š"}, {"ť", "Ť"}, {"ů", "Ů"}, {"ý", "Ý"},
        {"ž", "Ž"}, {"Ž", "Ž"}, {"1", "1"}, {"ß", "ß"},
    };
    for (const auto& [typed, key] : cases)
        EXPECT_EQ(keyNameOf(typed), key) << typed;
}

// The window's keyboard as the front end hears it: every key a keyboard-only player needs, a
// held key that must act once, and typed text (Czech letters) as letters.
TEST(DesktopDevice, TheWindowsKeysReachTheFrontEndByName) {
    const auto key = [](SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        return e;
    };
    const auto text = [](const char* typed) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", typed);
        return e;
    };
    const KeyPress back{true, ""};
    const auto named = [](const char* n) { return KeyPress{false, n}; };
    const struct {
        const char* what;
        SDL_Event event;
        std::vector<KeyPress> want;
    } cases[] = {
        {"Tab", key(SDLK_TAB), {named("Tab")}},
        {"Shift+Tab", key(SDLK_TAB, KMOD_LSHIFT), {named("ShiftTab")}},
        {"held Tab moves on", key(SDLK_TAB, KMOD_NONE, 1), {named("Tab")}},
        {"Enter", key(SDLK_RETURN), {named("Enter")}},
        {"keypad Enter", key(SDLK_KP_ENTER), {named("Enter")}},
        {"held Enter acts once", key(SDLK_RETURN, KMOD_NONE, 1), {}},
        {"Space", key(SDLK_SPACE), {named("Space")}},
        {"held Space acts once", key(SDLK_SPACE, KMOD_NONE, 1), {}},
        {"Backspace, held too", key(SDLK_BACKSPACE, KMOD_NONE, 1), {named("Backspace")}},
        {"arrows", key(SDLK_LEFT), {named("Left")}},
        {"arrows", key(SDLK_RIGHT), {named("Right")}},
        {"arrows", key(SDLK_UP), {named("Up")}},
        {"arrows", key(SDLK_DOWN), {named("Down")}},
        {"Escape is the back key", key(SDLK_ESCAPE), {back}},
        {"held Escape goes back once", key(SDLK_ESCAPE, KMOD_NONE, 1), {}},
        {"a letter key types through text, not as a key", key(SDLK_a), {}},
        {"typed text", text("čA ž"), {named("Č"), named("A"), named("Ž")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyPressesOf(c.event), c.want) << c.what;
    SDL_Event other{};
    other.type = SDL_KEYUP;
    other.key.keysym.sym = SDLK_RETURN;
    EXPECT_TRUE(keyPressesOf(other).empty());
}

TEST(DesktopDevice, LanguageFromLocaleNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"cs_CZ.UTF-8", "cs"}, {"sk_SK", "sk"}, {"de", "de"},      {"EN_us", "en"},
        {"C", "en"},           {"POSIX", "en"}, {"C.UTF-8", "en"}, {"", "en"},
    };
    for (const auto& [locale, lang] : cases)
        EXPECT_EQ(languageOfLocale(locale), lang) << locale;
}

}  // namespace
}  // namespace kv
