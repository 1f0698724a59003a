// Leaving a day while its row is still turning or shaking: the day switched to looks exactly as
// if the day left had never been touched, at once and after the reveal would have ended.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/desktop/Png.h"
#include "tests/Drive.h"
#include "tests/TempDir.h"

namespace kv {
namespace {

using Lines = std::vector<std::string>;

Lines with(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A returning Czech player on 10 January 2024, day 740.
const Lines kCzechDay = {"clock 2024-01-10 10:00:00", "set-int firstStart 1", "set-text jazyk cz",
                         "load 1"};

// The answer of the day on screen after `commands`.
std::string answerAfter(const Lines& commands) {
    auto out = test::drive(with(commands, {"store-text wordle"}));
    return out.empty() ? "" : out.back();
}

struct Switch {
    const char* name;
    Lines before;  // brings the player to the day that is left
    Lines leave;
};

// The calendar is built once beforehand, so opening it again takes two short waits.
const Lines kBuilt = {"call OpenCalendar", "wait 2", "call CloseCalendar", "wait 0.1"};

const Switch kSwitches[] = {
    {"previous day", {}, {"press arrowPrev"}},
    {"next day", {"press arrowPrev", "press arrowPrev"}, {"press arrowNext"}},
    {"today's word", {"press arrowPrev"}, {"call DnesniSlovo"}},
    {"calendar cell", kBuilt, {"call OpenCalendar", "wait 0.03", "press cell[735]"}},
};

// The board, the keys the rows use, the panels and the row state of the day on screen.
Lines board(const std::vector<std::string>& letters) {
    Lines q = {"field slovo", "store-int try", "shown GameOverPanel", "shown disKey",
               "shown shareObj"};
    for (int i = 0; i < 5; ++i) {
        const std::string t = "[" + std::to_string(i) + "]";
        q.insert(q.end(),
                 {"color panel1" + t, "shown panelIm1" + t, "text word1" + t, "color word1" + t});
    }
    for (const auto& l : letters)
        q.push_back("color keyboard[" + l + "]");
    return q;
}

struct Seen {
    Lines answers;
    PixelImage shot;
};

Seen play(const Lines& commands, const Lines& queries, const std::string& name) {
    // A folder of its own: another build's run of the same test writes the same names.
    const test::TempDir dir("switch");
    const std::string path = dir.file(name + ".png");
    Seen s;
    s.answers = test::drive(with(with(commands, {"screenshot " + path}), queries));
    std::string error;
    EXPECT_TRUE(readPng(path, s.shot, error)) << error;
    std::remove(path.c_str());
    return s;
}

std::vector<std::string> lettersOf(const std::string& word) {
    std::vector<std::string> out;
    for (char c : word) {
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80)
            out.back() += c;
        else
            out.emplace_back(1, c);
    }
    return out;
}

TEST(DaySwitch, EverySwitchDuringARevealOrAShakeLeavesTheNewDayUntouched) {
    for (const Switch& sw : kSwitches) {
        const Lines start = with(kCzechDay, sw.before);
        // The answer of the day that is left.
        const std::string answer = answerAfter(start);
        ASSERT_EQ(lettersOf(answer).size(), 5u);
        struct Row {
            const char* name;
            std::string word;
            std::vector<const char*> phases;
        } rows[] = {
            // Within the first tile's flip, and mid-reveal.
            {"a guess", "KÁMEN", {"0.05", "0.5"}},
            // Mid-reveal, and after it with the end-of-game panel still to come at 1.3 s.
            {"the answer", answer, {"0.5", "1.2"}},
            // During the shake, and while the notice alone is still on.
            {"not in the list", "ŘŘŘŘŘ", {"0.05", "0.9"}},
        };
        const Lines queries = [&] {
            Lines q = board(with(lettersOf("KÁMEN"), lettersOf(answer)));
            return with(q, with({"wait 1.5"}, q));
        }();
        const Lines leave = with(sw.leave, {"wait 0.05"});
        std::map<std::string, Seen> untouched;  // by phase
        for (const Row& row : rows) {
            for (const char* phase : row.phases) {
                SCOPED_TRACE(std::string(sw.name) + " / " + row.name + " / at " + phase + " s");
                const Lines wait = {"wait " + std::string(phase)};
                if (!untouched.count(phase))
                    untouched[phase] = play(with(with(start, wait), leave), queries, "untouched");
                const Seen& plain = untouched[phase];
                const Seen played =
                    play(with(with(with(start, {"type " + row.word, "press Enter"}), wait), leave),
                         queries, "played");
                EXPECT_EQ(played.answers, plain.answers);
                EXPECT_TRUE(played.shot.rgba == plain.shot.rgba)
                    << "the new day is drawn differently right after the switch";
            }
        }
    }
}

}  // namespace
}  // namespace kv
