// The game's rules as data: scoring marks, key precedence, the palette's looks, the language
// and countdown helpers, and the bounce of a won row.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Scripts/KeyMarks.h"
#include "platform/paint/Painter.h"
#include "state/Format.h"
#include "state/Language.h"
#include "state/Palette.h"
#include "state/Scoring.h"
#include "tests/Drive.h"
#include "tests/Fixture.h"

namespace kv {
namespace {

// One letter a mark: C correct, P present, A absent.
std::string letters(const std::vector<Mark>& marks) {
    std::string out;
    for (Mark m : marks)
        out += m == Mark::Correct ? 'C' : m == Mark::Present ? 'P' : m == Mark::Absent ? 'A' : '.';
    return out;
}

TEST(Marks, DailyRuleSettlesPlacesFirstAndCountsCopies) {
    struct Case {
        const char *answer, *guess, *tiles, *keys;
    } cases[] = {
        {"ABBCD", "BBXXX", "PCAAA", "PCAAA"},
        {"ABCDE", "AAXXX", "CAAAA", "CAAAA"},
        // The second A of the answer is still unplaced when the first is scored.
        {"ABACD", "AXXAX", "CAAPA", "PAAPA"},
        {"ABCAD", "AAAXX", "CPAAA", "PPAAA"},
        {"XAXXX", "AAYYY", "ACAAA", "ACAAA"},
        {"ABCDE", "EDCBA", "PPCPP", "PPCPP"},
        {"ŠKOLA", "KOŠKA", "PPPAC", "PPPAC"},
    };
    for (const auto& c : cases) {
        const auto row = scoring::daily(c.answer, c.guess);
        ASSERT_TRUE(row) << c.answer << " / " << c.guess;
        std::vector<Mark> tiles, keys;
        for (const auto& l : row->letters) {
            tiles.push_back(l.tile);
            keys.push_back(l.key);
        }
        EXPECT_EQ(letters(tiles), c.tiles) << c.answer << " / " << c.guess;
        EXPECT_EQ(letters(keys), c.keys) << c.answer << " / " << c.guess;
    }
}

TEST(Marks, DailyRuleKeepsTheUnplacedLettersLetterByLetter) {
    const auto row = scoring::daily("ABCAD", "AAAXX");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->unplaced, "BCAD");
    const char* const after[] = {"BCAD", "BCD", "BCD", "BCD", "BCD"};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(row->letters[i].unplaced, after[i]) << i;
}

TEST(Marks, DailyRuleScoresOnlyFiveLettersAgainstFive) {
    for (auto [answer, guess] : std::vector<std::pair<std::string, std::string>>{
             {"ABCD", "ABCDE"}, {"ABCDE", "ABCDEF"}, {"", ""}, {"ŠKOL", "ŠKOLA"}})
        EXPECT_FALSE(scoring::daily(answer, guess)) << answer << " / " << guess;
}

TEST(Marks, ChallengeRuleCountsCopiesAsTheDailyRuleDoes) {
    struct Case {
        const char *answer, *guess, *marks;
    } cases[] = {
        {"ABBCD", "BBXXX", "PCAAA"},
        // The answer's only A is placed: the second A is no hint.
        {"ABCDE", "AAXXX", "CAAAA"},
        {"XAXXX", "AAYYY", "ACAAA"},
        {"ABCAD", "AAAXX", "CPAAA"},
        {"ŠKOLA", "KOŠKA", "PPPAC"},
        // A short or long text marks what the guess has, up to five letters, and never reads
        // past the answer.
        {"ABC", "CBAXY", "PCPAA"},
        {"ABCDE", "AB", "CC"},
        {"ABCDE", "ABCDEA", "CCCCC"},
        {"", "ABCDE", "AAAAA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(letters(scoring::challenge(c.answer, c.guess)), c.marks)
            << c.answer << " / " << c.guess;
}

TEST(Marks, KeyPrecedence) {
    // Rows: the key's mark; columns: the next mark, as None, Absent, Present, Correct.
    const Mark all[] = {Mark::None, Mark::Absent, Mark::Present, Mark::Correct};
    const char* const takes[] = {"1111", "1111", "0001", "0000"};
    for (std::size_t s = 0; s < 4; ++s)
        for (std::size_t n = 0; n < 4; ++n)
            EXPECT_EQ(scoring::keyTakes(all[s], all[n]), takes[s][n] == '1') << s << " " << n;
}

TEST(Palette, PaintShowsItsMarkOnlyWhileTheLookPaintsItSo) {
    using palette::Look, palette::Scheme, palette::Theme;
    const Look dark{Theme::Dark, Scheme::Normal}, light{Theme::Light, Scheme::Normal},
        blindDark{Theme::Dark, Scheme::ColourBlind};
    struct Case {
        Mark mark;
        Look then, now;
        Mark reads;
    } cases[] = {
        // Green and yellow are the same in every theme, not under the other palette.
        {Mark::Correct, dark, light, Mark::Correct},
        {Mark::Correct, dark, blindDark, Mark::None},
        {Mark::Present, blindDark, dark, Mark::None},
        // Grey is the theme's.
        {Mark::Absent, dark, blindDark, Mark::Absent},
        {Mark::Absent, dark, light, Mark::None},
        {Mark::None, dark, dark, Mark::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ((palette::Painted{c.mark, c.then}.in(c.now)), c.reads)
            << static_cast<int>(c.mark);
    // The challenge keeps its own grey and red.
    EXPECT_FALSE(palette::of(Mark::Absent, {Theme::Challenge, Scheme::Normal})
                     .sameBytes(palette::of(Mark::Absent, dark)));
    EXPECT_FALSE(palette::lost(Theme::Challenge).sameBytes(palette::lost(Theme::Dark)));
}

// Every look's tiles and keys, the challenge's too: a letter reads at 3:1 on its mark, white
// stays white wherever it reads, and a ruled-out key's letter is dimmed but still there.
TEST(Palette, LettersReadOnEveryMarkOfEveryLook) {
    using palette::Scheme, palette::Theme;
    const Color white = palette::tileLetter();
    for (Theme t : {Theme::Unthemed, Theme::Dark, Theme::Light, Theme::Challenge})
        for (Scheme s : {Scheme::Normal, Scheme::ColourBlind})
            for (Mark m : {Mark::Correct, Mark::Present, Mark::Absent}) {
                const Color face = palette::of(m, {t, s});
                const int look = static_cast<int>(t) * 10 + static_cast<int>(s);
                for (const Color& letter : {white, palette::keyLetter(t)}) {
                    const Color drawn = palette::letterOn(face, letter);
                    EXPECT_GE(palette::contrast(face, drawn), 3.0) << look << " " << face.str();
                    if (palette::contrast(face, letter) >= 3) {
                        EXPECT_TRUE(drawn.sameBytes(letter));
                    }
                }
                if (m != Mark::Absent) continue;
                const Color key = palette::keyLetter(t);
                const Color out = palette::ruledOut(face, key);
                EXPECT_LT(palette::contrast(face, out), palette::contrast(face, key) / 2) << look;
                EXPECT_GT(palette::contrast(face, out), 1.5) << look;
            }
    // The yellow and the colour-blind light blue and orange take the dark letter.
    for (Scheme s : {Scheme::Normal, Scheme::ColourBlind})
        for (Mark m : {Mark::Correct, Mark::Present})
            if (palette::contrast(palette::of(m, {Theme::Dark, s}), white) < 3) {
                EXPECT_LT(palette::letterOn(palette::of(m, {Theme::Dark, s}), white).r, 0.2f);
            }
    EXPECT_DOUBLE_EQ(
        palette::contrast(Color::bytes(0, 0, 0, 255), Color::bytes(255, 255, 255, 255)), 21.0);
}

TEST(KeyMarks, PrecedenceOnMarksAcrossALookChange) {
    std::vector<std::unique_ptr<Object>> keys;
    std::vector<Object*> bound;
    for (const char* name : {"A", "B", "A"}) {
        keys.push_back(std::make_unique<Object>());
        keys.back()->name = name;
        bound.push_back(keys.back().get());
    }
    KeyMarks marks;
    marks.bind(bound);
    int painted = 0;
    auto count = [&](Object&) { ++painted; };
    const palette::Look normal, blind{palette::Theme::Unthemed, palette::Scheme::ColourBlind};
    // Both keys named A take the mark; the key B does not.
    marks.mark("A", Mark::Correct, normal, count);
    EXPECT_EQ(painted, 2);
    marks.mark("A", Mark::Present, normal, count);
    EXPECT_EQ(painted, 2);
    // Under the other palette the old green is no green: the key is plain again.
    marks.mark("A", Mark::Present, blind, count);
    EXPECT_EQ(painted, 4);
    marks.mark("A", Mark::Absent, blind, count);
    EXPECT_EQ(painted, 4);
    marks.clear();
    marks.mark("A", Mark::Absent, blind, count);
    EXPECT_EQ(painted, 6);
    marks.mark("", Mark::Correct, blind, count);
    EXPECT_EQ(painted, 6);
}

TEST(Language, SystemAndStoredLanguage) {
    struct Case {
        const char *system, *primary;
        bool czechOrSlovak;
    } cases[] = {
        {"cs", "cs", true},    {"sk", "sk", true},     {"cs-CZ", "cs", true}, {"SK_sk", "sk", true},
        {"en", "en", false},   {"de_DE", "de", false}, {"", "", false},       {"-", "", false},
        {"csx", "csx", false}, {"CZ", "cz", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(language::primary(c.system), c.primary) << c.system;
        EXPECT_EQ(language::czechOrSlovak(c.system), c.czechOrSlovak) << c.system;
    }
    EXPECT_TRUE(language::isCzech("cz"));
    for (const char* other : {"cs", "CZ", "cz ", "", "en"})
        EXPECT_FALSE(language::isCzech(other)) << other;
}

TEST(Format, Countdown) {
    struct Case {
        double seconds;
        const char* shown;
    } cases[] = {
        {0, "00:00:00"},
        {0.999, "00:00:00"},
        {7 * 3600 + 5 * 60 + 9.5, "07:05:09"},
        {86399.9, "23:59:59"},
        // The hours stay within a day.
        {86400, "00:00:00"},
        {90061, "01:01:01"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format::countdown(c.seconds), c.shown) << c.seconds;
    // Far out of range it still formats, without undefined behaviour.
    EXPECT_FALSE(format::countdown(std::numeric_limits<double>::infinity()).empty());
    EXPECT_FALSE(format::countdown(-1e300).empty());
}

TEST(Wave, TilesBounceOneAfterAnotherOnceTheLastFlipIsDone) {
    const double flip = animationLength("flip"), bounce = animationLength("bounce");
    ASSERT_GT(flip, 0);
    ASSERT_GT(bounce, 0);
    // Still during the last tile's flip: nothing moves.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(waveAt(flip - 0.001, i, 1).offsetY, 0) << i;
    // Just after it the first tile rises while the last waits its turn.
    const double t = flip + 0.01;
    EXPECT_LT(waveAt(t, 0, 1).offsetY, 0);
    EXPECT_EQ(waveAt(t, 4, 1).offsetY, 0);
    EXPECT_LT(waveAt(t + 0.08, 4, 1).offsetY, 0);
    // Each tile's bounce is the same, later by the same step.
    EXPECT_FLOAT_EQ(waveAt(t + 0.02, 1, 1).offsetY, waveAt(t, 0, 1).offsetY);
    // All are down when the wave ends.
    const double end = animationLength("wave");
    EXPECT_GE(end, flip + bounce);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(waveAt(end + 0.001, i, 1).offsetY, 0) << i;
}

TEST(Wave, TheGameAsksForItAsTheWinningRowsLastTileTurns) {
    const std::string dir = test::wordListDir("wave", {"ABCDE", "ABCDE"}, {"AXXXX"});
    auto won = [](const std::vector<std::string>& out) {
        std::vector<std::string> w;
        for (const auto& l : out)
            if (l.find(" Won") != std::string::npos) w.push_back(l);
        return w;
    };
    const std::vector<std::string> day = {"clock 2022-01-01 10:00:00", "set-int firstStart 1",
                                          "load 1"};
    auto cmds = day;
    cmds.insert(cmds.end(), {"type AXXXX", "press Enter", "wait 1", "type ABCDE", "press Enter",
                             "wait 0.75", "triggers", "wait 0.1", "triggers"});
    auto out = test::driveFull(cmds, "", dir).out;
    const auto firstEnd = std::find(out.begin(), out.end(), "end");
    ASSERT_NE(firstEnd, out.end());
    EXPECT_EQ(won({out.begin(), firstEnd}), std::vector<std::string>{});
    EXPECT_EQ(won({firstEnd, out.end()}), std::vector<std::string>{"row2 Won"});
    // A won day restored, or redrawn in the other palette, does not bounce again.
    cmds = day;
    cmds.insert(cmds.end(), {"set-text en_word11 ABCDE", "set-int en_wordd1 1", "load 1",
                             "call Barvoslepost", "wait 2", "triggers"});
    EXPECT_EQ(won(test::driveFull(cmds, "", dir).out), std::vector<std::string>{});
}

}  // namespace
}  // namespace kv
