// How the daily screen's panels look, read back from the driver's screenshots: every text on
// every panel reads against what lies behind it, in both themes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/Png.h"
#include "tests/Drive.h"
#include "tests/Fixture.h"

namespace kv {
namespace {

using Rgb = std::array<int, 3>;

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

int distance(const Rgb& a, const Rgb& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

double relativeLuminance(const Rgb& c) {
    double l[3];
    for (int i = 0; i < 3; ++i) {
        double v = c[static_cast<std::size_t>(i)] / 255.0;
        l[i] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
}

double contrast(const Rgb& a, const Rgb& b) {
    double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Measured {
    Rgb text, background;
    double ratio = 1;
};

// The text's drawn colour is the pixel of its box nearest the colour it was given; the
// background is what encloses its strokes: going left and right (or up and down) from a pixel
// of that colour, the first other pixels within a few steps. A text drawn in its background's
// colour has no strokes, and the box's main colour then stands for both.
Measured measure(const PixelImage& img, const Box& box, const Rgb& given) {
    int x0 = std::max(0, box.x), y0 = std::max(0, box.y);
    int x1 = std::min(img.width, box.x + box.w), y1 = std::min(img.height, box.y + box.h);
    auto px = [&](int x, int y) {
        const std::uint8_t* p = img.at(x, y);
        return Rgb{p[0], p[1], p[2]};
    };
    auto modeOf = [](const std::map<Rgb, int>& m) {
        Rgb r{};
        int n = -1;
        for (const auto& [c, k] : m)
            if (k > n) {
                n = k;
                r = c;
            }
        return r;
    };
    std::map<Rgb, int> counts;
    Rgb nearest{};
    int best = 1 << 30;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Rgb c = px(x, y);
            ++counts[c];
            if (distance(c, given) < best) {
                best = distance(c, given);
                nearest = c;
            }
        }
    auto inside = [&](int x, int y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
    auto stroke = [&](int x, int y) { return distance(px(x, y), nearest) < 40; };
    // The first pixel off the stroke within `reach` steps, when it differs clearly.
    auto end = [&](int x, int y, int dx, int dy, Rgb& out) {
        for (int k = 1; k <= 8; ++k) {
            int nx = x + k * dx, ny = y + k * dy;
            if (!inside(nx, ny)) return false;
            if (stroke(nx, ny)) continue;
            // Past the anti-aliased edge.
            int fx = nx + dx, fy = ny + dy;
            if (!inside(fx, fy)) return false;
            out = px(fx, fy);
            return distance(out, nearest) > 60;
        }
        return false;
    };
    std::map<Rgb, int> around;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (!stroke(x, y)) continue;
            Rgb a, b;
            if (end(x, y, -1, 0, a) && end(x, y, 1, 0, b)) {
                ++around[a];
                ++around[b];
            }
            if (end(x, y, 0, -1, a) && end(x, y, 0, 1, b)) {
                ++around[a];
                ++around[b];
            }
        }
    Measured out;
    out.text = nearest;
    out.background = around.empty() ? modeOf(counts) : modeOf(around);
    out.ratio = contrast(out.text, out.background);
    return out;
}

Rgb parseColor(const std::string& s) {
    Rgb c{};
    char sep;
    std::istringstream in(s);
    in >> c[0] >> sep >> c[1] >> sep >> c[2];
    return c;
}

struct Panel {
    const char* name;
    std::vector<std::string> open;  // after the day is loaded
    std::vector<std::string> fields;
};

// Bold texts of 24 px and more, and icons, need 3:1; every other text 4.5:1.
const std::set<std::string> kLarge = {"rightWord",     "timerGameOver", "played",     "winPercent",
                                      "currentStreak", "MaxStreak",     "scrollExit", "MenuExit",
                                      "statExit",      "overExit",      "StarExit",   "menuArrow",
                                      "InviteIm"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::string> kDayOne = {"clock 2022-01-01 10:00:00", "screen-size 480 900",
                                          "set-int firstStart 1"};

// Day 1's answer, whatever the shipped list holds.
std::string answer() {
    static const std::string word = [] {
        auto out = test::drive(with(kDayOne, {"load 1", "store-text wordle"}));
        return out.empty() ? std::string() : out.back();
    }();
    return word;
}

std::vector<std::string> won() {
    return {"type " + answer(), "press Enter", "wait 2"};
}

std::vector<Panel> panels() {
    return {
        {"help",
         {"call OpenHelp", "wait 1"},
         {"helpTitle", "scrollText", "helpExamples", "scrollExit"}},
        {"menu",
         {"call OpenMenu", "wait 1"},
         {"menuTitle", "menuTextHelp", "menuArrow", "menuTextDark", "kontrast", "bgText",
          "czechText", "englishText", "privacyText", "introText", "MenuExit"}},
        {"statistics",
         with(won(), {"call CloseGameOver", "call OpenStats", "wait 1"}),
         {"statLogo", "played", "winPercent", "currentStreak", "MaxStreak",
          "stat1",    "stat2",  "stat3",      "stat4",         "distributionText",
          "stat5",    "stat6",  "stat7",      "stat8",         "stat9",
          "stat10",   "text1",  "text2",      "text3",         "text4",
          "text5",    "text6",  "statExit"}},
        {"game over",
         won(),
         {"gameOverText01", "rightWord", "loseText", "gameOverText02", "timerGameOver", "shareText",
          "InviteText", "InviteIm", "overExit"}},
        // The confirm button is read once a star is chosen: a disabled button may be faint.
        {"rating",
         with(won(), {"call OpenRate", "call Ohodnotit4", "wait 1"}),
         {"StartText1", "StartText2", "rateText", "StarExit"}},
    };
}

struct Theme {
    const char* name;
    std::vector<std::string> setup;
};
const Theme kThemes[] = {{"dark", {"set-int dark 1"}}, {"light", {"set-int dark 0"}}};

// A screenshot after `commands`, and the driver's answers to `queries` after it.
struct Shot {
    PixelImage image;
    std::vector<std::string> answers;

    Rgb at(int x, int y) const {
        const std::uint8_t* p = image.at(x, y);
        return {p[0], p[1], p[2]};
    }
};

Shot shoot(const std::vector<std::string>& commands, const std::vector<std::string>& queries) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string path = ::testing::TempDir() + "kvelmo_look_" + info->name() + ".png";
    auto out = test::drive(with(with(commands, {"screenshot " + path}), queries));
    Shot shot;
    EXPECT_EQ(out.size(), queries.size()) << (out.empty() ? "" : out.front());
    shot.answers = out;
    shot.answers.resize(queries.size());
    std::string error;
    EXPECT_TRUE(readPng(path, shot.image, error)) << error;
    std::remove(path.c_str());
    return shot;
}

Box boxOf(const std::string& rect) {
    Box b;
    char sep;
    std::istringstream in(rect);
    in >> b.x >> sep >> b.y >> sep >> b.w >> sep >> b.h;
    return b;
}

void expectReadable(const std::vector<std::string>& commands,
                    const std::vector<std::string>& fields) {
    std::vector<std::string> queries;
    for (const auto& f : fields)
        for (const char* q : {"shown ", "rect ", "color "})
            queries.push_back(q + f);
    Shot shot = shoot(commands, queries);
    if (shot.image.rgba.empty()) return;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& f = fields[i];
        if (shot.answers[3 * i] != "1") continue;  // not on show in this theme (dark variants)
        Measured m = measure(shot.image, boxOf(shot.answers[3 * i + 1]),
                             parseColor(shot.answers[3 * i + 2]));
        double need = kLarge.count(f) ? 3.0 : 4.5;
        EXPECT_GE(m.ratio, need) << f << ": text " << m.text[0] << "," << m.text[1] << ","
                                 << m.text[2] << " on " << m.background[0] << "," << m.background[1]
                                 << "," << m.background[2];
    }
}

TEST(LookContrast, EveryPanelTextReadsInBothThemes) {
    for (const auto& theme : kThemes)
        for (const auto& panel : panels()) {
            SCOPED_TRACE(std::string(panel.name) + ", " + theme.name);
            auto commands =
                with(with(with(kDayOne, theme.setup), {"load 1", "wait 1"}), panel.open);
            expectReadable(commands, panel.fields);
        }
}

// A tile's or a key's face is its commonest colour; its letter the pixel that stands out most.
// The rounded corners, where the screen shows, are left out.
struct Face {
    Rgb face, letter;
    double ratio = 1;
};

Face faceOf(const Shot& s, Box b) {
    b = {b.x + b.w / 5, b.y + b.h / 5, b.w * 3 / 5, b.h * 3 / 5};
    std::map<Rgb, int> counts;
    for (int y = b.y; y < b.y + b.h; ++y)
        for (int x = b.x; x < b.x + b.w; ++x)
            ++counts[s.at(x, y)];
    Face f;
    int n = -1;
    for (const auto& [c, k] : counts)
        if (k > n) {
            n = k;
            f.face = c;
        }
    for (const auto& [c, k] : counts)
        if (contrast(c, f.face) > f.ratio) {
            f.ratio = contrast(c, f.face);
            f.letter = c;
        }
    return f;
}

// A first row with every mark: A placed, E elsewhere, X not in the word; Q is never tried.
struct MarkedBoard {
    const char* name;
    std::vector<std::string> setup;
};
const MarkedBoard kBoards[] = {
    {"dark", {"set-int dark 1", "set-int b 0"}},
    {"light", {"set-int dark 0", "set-int b 0"}},
    {"dark, colour-blind", {"set-int dark 1", "set-int b 1"}},
    {"light, colour-blind", {"set-int dark 0", "set-int b 1"}},
};

Shot markedBoard(const MarkedBoard& board) {
    const std::string dir = test::wordListDir("look-marks", {"ABCDE", "ABCDE"}, {"AEXXX"});
    auto cmds = with(with(kDayOne, board.setup), {"load 1", "wait 1", "type AEXXX", "press Enter",
                                                  "wait 2", "call CloseGameOver", "wait 1"});
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string path = ::testing::TempDir() + "kvelmo_look_" + info->name() + ".png";
    std::vector<std::string> queries = {"rect panel1[0]",   "rect panel1[1]",   "rect panel1[2]",
                                        "rect keyboard[A]", "rect keyboard[E]", "rect keyboard[X]",
                                        "rect keyboard[Q]"};
    Shot shot;
    shot.answers = test::driveFull(with(with(cmds, {"screenshot " + path}), queries), "", dir).out;
    EXPECT_EQ(shot.answers.size(), queries.size());
    shot.answers.resize(queries.size());
    std::string error;
    EXPECT_TRUE(readPng(path, shot.image, error)) << error;
    std::remove(path.c_str());
    return shot;
}

// Letters on scored tiles and keys read at 3:1 at least, on the light yellow and blue too.
TEST(LookContrast, LettersOnScoredTilesAndKeysReadInBothThemesAndPalettes) {
    for (const auto& board : kBoards) {
        SCOPED_TRACE(board.name);
        Shot s = markedBoard(board);
        if (s.image.rgba.empty()) continue;
        const char* const what[] = {"correct tile", "present tile", "absent tile", "correct key",
                                    "present key"};
        for (std::size_t i = 0; i < 5; ++i) {
            const Face f = faceOf(s, boxOf(s.answers[i]));
            EXPECT_GE(f.ratio, 3.0)
                << what[i] << ": " << f.letter[0] << "," << f.letter[1] << "," << f.letter[2]
                << " on " << f.face[0] << "," << f.face[1] << "," << f.face[2];
        }
    }
}

// A ruled-out key's letter is dimmed towards its key: faint beside an untried key's, yet there.
TEST(LookKeys, ARuledOutKeyReadsAsOutOfPlayInBothThemesAndPalettes) {
    for (const auto& board : kBoards) {
        SCOPED_TRACE(board.name);
        Shot s = markedBoard(board);
        if (s.image.rgba.empty()) continue;
        const Face out = faceOf(s, boxOf(s.answers[5])), untried = faceOf(s, boxOf(s.answers[6]));
        EXPECT_GE(untried.ratio, 7.0);
        EXPECT_LT(out.ratio, 3.5) << out.letter[0] << "," << out.letter[1] << "," << out.letter[2]
                                  << " on " << out.face[0] << "," << out.face[1] << ","
                                  << out.face[2];
        EXPECT_GT(out.ratio, 1.8);
    }
}

// The notice about corrected days belongs to the Czech game only.
TEST(LookContrast, RepairNoticeReadsInBothThemes) {
    for (const auto& theme : kThemes) {
        SCOPED_TRACE(theme.name);
        auto commands = with(with(kDayOne, {"set-text jazyk cz", "set-int wordd457 2"}),
                             with(theme.setup, {"load 1", "wait 1"}));
        expectReadable(commands, {"SypkaFixText", "SypkaFixOk"});
    }
}

// What happened and what the player can do about it, in plain Czech.
TEST(LookNotices, RepairNoticeSaysWhatWasCorrectedAndWhereToReplay) {
    auto out = test::drive(with(kDayOne, {"set-text jazyk cz", "set-int wordd457 2", "load 1",
                                          "shown SypkaFix", "text SypkaFixText"}));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], "1");
    EXPECT_NE(out[1].find("Opravili jsme"), std::string::npos) << out[1];
    EXPECT_NE(out[1].find("znovu z kalendáře"), std::string::npos) << out[1];
}

// A won row jumps once its last tile has turned, a tile after the other, and is at rest again
// before the end-of-game panel opens at 1.3 s.
TEST(LookBoard, WonRowBouncesOnceAndSettlesBeforeThePanel) {
    auto at = [&](const char* wait) {
        Shot s = shoot(with(kDayOne, {"load 1", "wait 1", "type " + answer(), "press Enter", wait}),
                       {"rect panel1[4]", "color panel1[4]"});
        const Box b = boxOf(s.answers[0]);
        // Just above the tile's resting top edge, mid-width.
        return std::pair{s.at(b.x + b.w / 2, b.y - 3), parseColor(s.answers[1])};
    };
    auto [jumping, green] = at("wait 1.2");
    auto [resting, green2] = at("wait 1.3");
    EXPECT_LT(distance(jumping, green), 30) << "the last tile is up at 1.2 s";
    EXPECT_GT(distance(resting, green2), 60) << "and back down by 1.3 s";
}

// While the rating card fades in, the covered stars stay covered: the card is blended whole.
TEST(LookRating, StarsDoNotShowThroughWhileTheCardFadesIn) {
    for (const auto& theme : kThemes) {
        SCOPED_TRACE(theme.name);
        Shot s = shoot(with(with(with(kDayOne, theme.setup), {"load 1", "wait 1"}),
                            with(won(), {"call OpenRate", "wait 0.1"})),
                       {"rect StarIm3", "shown GameOverPanelBack"});
        const Box b = boxOf(s.answers[0]);
        int yellowest = 0;
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) {
                Rgb c = s.at(x, y);
                yellowest = std::max(yellowest, (c[0] + c[1]) / 2 - c[2]);
            }
        EXPECT_LT(yellowest, 20);
    }
}

// The rating card ends a margin below its button, with no empty third under it.
TEST(LookRating, TheCardFitsItsContent) {
    auto out = test::drive(with(kDayOne, {"load 1", "wait 1", "call OpenRate", "wait 1",
                                          "rect RateIm", "rect rateBtn", "rect StarExit"}));
    ASSERT_EQ(out.size(), 3u);
    const Box card = boxOf(out[0]), button = boxOf(out[1]), close = boxOf(out[2]);
    const int below = card.y + card.h - (button.y + button.h);
    EXPECT_GT(below, 0);
    EXPECT_LT(below, card.h / 10);
    EXPECT_LE(below, 3 * (close.y - card.y) + 1);  // a pixel of rounding
}

// Mid-fade the menu is one picture at part opacity: the white knob of the dark theme's switch
// blends with the neutral board behind the panel, never with the green of its own switch.
TEST(LookMenu, TheMenuFadesInAsOnePicture) {
    Shot s =
        shoot(with(kDayOne, {"set-int dark 1", "load 1", "wait 1", "call OpenMenu", "wait 0.1"}),
              {"rect menuPanel", "rect darkButton"});
    const Box panel = boxOf(s.answers[0]), sw = boxOf(s.answers[1]);
    // The switch's knob at rest, moved as the panel's scale (0.975 half-way through) moves it.
    const double h = std::min<double>(sw.h, sw.w / 1.6), k = 0.74 * h;
    const double kx = sw.x + sw.w - (h - k) / 2 - k / 2, ky = sw.y + sw.h / 2.0;
    const double cx = panel.x + panel.w / 2.0, cy = panel.y + panel.h / 2.0, scale = 0.975;
    const int x = static_cast<int>(std::lround(cx + (kx - cx) * scale));
    const int y = static_cast<int>(std::lround(cy + (ky - cy) * scale));
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const Rgb c = s.at(x + dx, y + dy);
            EXPECT_GT(c[0], 90) << "the knob shows";
            EXPECT_LT(std::abs(c[1] - c[0]), 8) << c[0] << "," << c[1] << "," << c[2];
        }
}

// A bar is as long as its share and carries its count at its end; an empty try is a short stub,
// never a rail across the panel.
TEST(LookStatistics, BarsAreAsLongAsTheirShareWithTheCountOnThem) {
    Shot s =
        shoot(with(with(kDayOne, {"load 1", "wait 1"}),
                   with(won(), {"call CloseGameOver", "call OpenStats", "wait 1"})),
              {"rect slider01", "rect slider02", "rect statPanelImage", "color statPanelImage"});
    const Box full = boxOf(s.answers[0]), empty = boxOf(s.answers[1]);
    const Rgb panel = parseColor(s.answers[3]);
    const int mid = full.y + full.h / 2;
    EXPECT_GT(distance(s.at(full.x + full.w - 4, mid), panel), 60) << "the whole bar is filled";
    EXPECT_GT(distance(s.at(empty.x + 4, empty.y + empty.h / 2), panel), 60) << "a stub shows";
    EXPECT_LT(distance(s.at(empty.x + empty.w / 2, empty.y + empty.h / 2), panel), 10)
        << "and no rail";
    // The count of the full bar sits at its right end, white on the fill.
    int white = 0;
    for (int x = full.x + full.w - full.h * 2; x < full.x + full.w; ++x)
        white += distance(s.at(x, mid), {255, 255, 255}) < 60 ? 1 : 0;
    EXPECT_GT(white, 0);
}

// The menu rings the background that is in use, shows the background choice only in the dark
// theme, and the help's grey example takes the theme's grey.
TEST(LookMenu, SelectedBackgroundIsRingedAndThemedExamplesFollow) {
    auto out = test::drive(
        with(kDayOne, {"set-int dark 1", "set-int d 3", "load 1", "call OpenMenu", "shown darkSel1",
                       "shown darkSel3", "call DarkCol2", "shown darkSel2", "shown darkSel3",
                       "call OpenHelp", "color help3", "call DarkMode", "call OpenMenu",
                       "shown darkBox", "call OpenHelp", "color help3"}));
    EXPECT_EQ(out, (std::vector<std::string>{"0", "1", "1", "0", "80,80,80,255", "0",
                                             "120,120,120,255"}));
}

}  // namespace
}  // namespace kv
