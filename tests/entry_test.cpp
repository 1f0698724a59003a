// Guess entry on the daily screen, typed through the on-screen keys in both languages: the
// working row, the enter button, rejected and accepted rows, and the end of the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "state/Keys.h"
#include "state/WordList.h"
#include "tests/Drive.h"

namespace kv {
namespace {

using Lines = std::vector<std::string>;

// Binary mode hands the bytes to splitWordList as they are on disk, line ends included. The
// directory is a string literal set at build time, so the tests do not depend on where they are
// run from. A file that cannot be opened reads as empty text.
std::vector<std::string> readWords(const std::string& file) {
    std::ifstream in(KVELMO_SOURCE_DIR "/data/" + file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return splitWordList(ss.str());
}

// Letters, not bytes: Czech letters take two bytes each.
std::vector<std::string> letters(const std::string& word) {
    std::vector<std::string> out;
    for (char c : word) {
        // In UTF-8 a byte of the form 10xxxxxx continues the letter before it. Ř is C5 98: C5
        // masks to C0 and starts a new entry, 98 masks to 80 and is added to that entry. The word
        // must not begin with such a byte, as there would be no entry to add to.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80)
            out.back() += c;
        else
            out.emplace_back(1, c);
    }
    return out;
}

// Joins the first n parts; n must not be larger than the number of parts.
std::string join(const std::vector<std::string>& parts, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += parts[i];
    return s;
}

// The lines of a list query (triggers, log) that starts at out[at], without its "end".
Lines listAt(const Lines& out, std::size_t at) {
    Lines l;
    // An empty list gives no lines but still takes up its "end", so callers step over a list with
    // its size plus one.
    while (at < out.size() && out[at] != "end")
        l.push_back(out[at++]);
    return l;
}

bool logged(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

constexpr const char* kDay = "790";  // 29 February 2024

// The parameter is true for Czech and false for English. SetUp picks the words from that
// language's lists, and play prepares the matching store before the screen loads.
class Entry : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        const bool cz = GetParam();
        const auto daily = readWords(cz ? "cs_daily.txt" : "en_daily.txt");
        const auto all = readWords(cz ? "cs_all.txt" : "en_all.txt");
        // The day number is a zero-based index into the daily list; at() throws if the list is too
        // short instead of reading past it.
        answer = daily.at(790);
        // In Czech a guess with háčeks shows that rows are five letters, not five bytes.
        for (const auto& w : all) {
            // The answer is skipped because guessing it would win the game, and the tests need the
            // board to go on to the next row. If no word fits, guess stays empty and the length
            // check below stops the test.
            if (w == answer) continue;
            if (!cz || w.find("Ř") != std::string::npos) {
                guess = w;
                break;
            }
        }
        ASSERT_EQ(letters(guess).size(), 5u);
        chars = letters(guess);
        bogus = cz ? "ŘŘŘŘŘ" : "QQQQQ";
        // The rejection test rests on this word being unknown, so a list that came to include it
        // fails here, with a clear cause.
        ASSERT_EQ(std::find(all.begin(), all.end(), bogus), all.end());
    }

    // Runs `cmds` on today's board of a returning player; only their own output is returned.
    Lines play(const Lines& cmds, const Lines& seed = {}) const {
        // The clock and the stored values come before "load 1", since the screen reads them as it
        // starts.
        Lines script{"clock 2024-02-29 10:00:00", "set-int firstStart 1"};
        // A Czech player whose notices of corrected days were answered long ago.
        if (GetParam()) script.insert(script.end(), {"set-text jazyk cz", "set-int opravaUkryt 1"});
        script.insert(script.end(), seed.begin(), seed.end());
        script.insert(script.end(), {"load 1", "triggers", "log"});
        script.insert(script.end(), cmds.begin(), cmds.end());
        Lines out = test::drive(script);
        // Drop what the start-up fired and logged.
        int ends = 0;
        // The two queries after the load each close with "end", so the test's own output begins
        // right after the second one. Asking also empties the list, which is why later queries
        // show just what is new.
        auto it = out.begin();
        while (it != out.end() && ends < 2)
            if (*it++ == "end") ++ends;
        return Lines(it, out.end());
    }

    // A per-day key of the game's language ("word1790" in Czech).
    std::string day(const std::string& key) const {
        return (GetParam() ? "" : std::string(keys::englishDayPrefix)) + key;
    }

    std::string answer, guess, bogus;
    std::vector<std::string> chars;
};

TEST_P(Entry, LettersFillTheRowAndFiveEnableEnter) {
    Lines cmds;
    for (const auto& c : chars)
        cmds.insert(cmds.end(),
                    {"press " + c, "triggers", "store-text word1", "interactable buttonEnter"});
    for (int i = 0; i < 5; ++i)
        cmds.push_back("text word1[" + std::to_string(i) + "]");
    Lines out = play(cmds);
    ASSERT_EQ(out.size(), 5u * 4u + 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const std::size_t at = i * 4;
        EXPECT_EQ(listAt(out, at), Lines{"panel1[" + std::to_string(i) + "] NewLetter"});
        EXPECT_EQ(out[at + 2], join(chars, i + 1));
        EXPECT_EQ(out[at + 3], i == 4 ? "1" : "0") << "after letter " << i + 1;
        EXPECT_EQ(out[20 + i], chars[i]);
    }
}

TEST_P(Entry, SixthLetterIsIgnored) {
    Lines out = play({"type " + guess, "triggers", "press " + chars[0], "triggers",
                      "store-text word1", "text word1[4]", "interactable buttonEnter"});
    ASSERT_EQ(out.size(), 10u);
    EXPECT_EQ(listAt(out, 6), Lines{});
    EXPECT_EQ(out[7], guess);
    EXPECT_EQ(out[8], chars[4]);
    EXPECT_EQ(out[9], "1");
}

TEST_P(Entry, EnterOnShortRowDoesNothing) {
    // Four typed letters leave enter disabled; the fresh board's enabled enter must ignore an
    // empty row as well.
    for (const Lines& before : {Lines{"type " + join(chars, 4)}, Lines{}}) {
        Lines cmds = before;
        cmds.insert(cmds.end(), {"triggers", "press Enter", "triggers", "log", "store-int try",
                                 "store-text " + day("word1790"), "store-text word1"});
        Lines out = play(cmds);
        // Skips the triggers of the typing: four and an "end" put this at 5, while with nothing
        // typed it is 1. The two empty lists then take one line each.
        const std::size_t at = listAt(out, 0).size() + 1;
        ASSERT_EQ(out.size(), at + 5);
        EXPECT_EQ(listAt(out, at), Lines{});
        EXPECT_EQ(listAt(out, at + 1), Lines{});
        EXPECT_EQ(out[at + 2], "1");
        // "absent" means the day's key was never written, unlike the working row, which exists
        // even when it is empty.
        EXPECT_EQ(out[at + 3], "absent");
        EXPECT_EQ(out[at + 4], before.empty() ? "" : join(chars, 4));
    }
}

TEST_P(Entry, BackspaceRemovesTheLastLetter) {
    Lines out = play({"press Backspace", "triggers", "store-text word1", "type " + join(chars, 3),
                      "triggers", "press Backspace", "triggers", "store-text word1",
                      "text word1[1]", "text word1[2]", "interactable buttonEnter"});
    ASSERT_EQ(out.size(), 12u);
    EXPECT_EQ(listAt(out, 0), Lines{}) << "backspace on an empty row";
    EXPECT_EQ(out[1], "");
    EXPECT_EQ(listAt(out, 6), Lines{"panel1[2] EraseLetter"});
    EXPECT_EQ(out[8], join(chars, 2)) << "a whole letter goes, not a byte";
    EXPECT_EQ(out[9], chars[1]);
    EXPECT_EQ(out[10], "");
    EXPECT_EQ(out[11], "0");
}

TEST_P(Entry, RejectedRowShakesAndStaysEditable) {
    const auto b = letters(bogus);
    Lines out = play({"type " + bogus, "triggers", "log", "press Enter", "triggers", "log",
                      "store-int try", "store-text " + day("word1790"), "store-text word1",
                      "text word1[4]", "interactable buttonEnter", "press Backspace", "triggers",
                      "store-text word1", "text word1[4]", "interactable buttonEnter",
                      "press " + b[4], "interactable buttonEnter"});
    // Five triggers and two "end" lines make this 7, as typing logs nothing. The six lines of the
    // shake and their "end" then put the log query at 14 and the values from 15 on.
    const std::size_t at = listAt(out, 0).size() + 2;  // past the typing's triggers and log
    const Lines shake = listAt(out, at);
    EXPECT_EQ(shake, (Lines{"panel1[0] BadWord", "panel1[1] BadWord", "panel1[2] BadWord",
                            "panel1[3] BadWord", "panel1[4] BadWord", "neni neni"}));
    std::size_t q = at + shake.size() + 1;
    EXPECT_EQ(listAt(out, q), Lines{}) << "nothing logged";
    q += 1;
    ASSERT_EQ(out.size(), q + 11);
    EXPECT_EQ(out[q], "1");
    EXPECT_EQ(out[q + 1], "absent");
    EXPECT_EQ(out[q + 2], bogus);
    EXPECT_EQ(out[q + 3], b[4]);
    EXPECT_EQ(out[q + 4], "1") << "a rejected row keeps enter enabled";
    // The erase takes two lines, its trigger and "end", so the stored row is at q + 7.
    EXPECT_EQ(listAt(out, q + 5), Lines{"panel1[4] EraseLetter"});
    EXPECT_EQ(out[q + 7], join(b, 4));
    EXPECT_EQ(out[q + 8], "");
    EXPECT_EQ(out[q + 9], "0");
    EXPECT_EQ(out[q + 10], "1");
}

TEST_P(Entry, AcceptedRowIsStoredUnderTheDayAndTypingMovesOn) {
    Lines out = play({"type " + guess, "press Enter", "store-int try",
                      "store-text " + day(std::string("word1") + kDay), "store-text word1",
                      "interactable buttonEnter", "log", "press " + chars[0], "text word2[0]",
                      "store-text word2", "text word1[0]", "interactable buttonEnter",
                      "store-text " + day(std::string("word2") + kDay)});
    // The log's length is not fixed, so the exact size can be checked only after it has been
    // measured below.
    ASSERT_GE(out.size(), 5u);
    EXPECT_EQ(out[0], "2");
    EXPECT_EQ(out[1], guess);
    EXPECT_EQ(out[2], guess) << "the working row is not cleared";
    // Enter is off again because the new row is empty, though word1 still holds five letters.
    EXPECT_EQ(out[3], "0");
    const Lines log = listAt(out, 4);
    EXPECT_TRUE(logged(log, "Je ve slovníku"));
    const std::size_t q = 4 + log.size() + 1;
    ASSERT_EQ(out.size(), q + 5);
    EXPECT_EQ(out[q], chars[0]);
    EXPECT_EQ(out[q + 1], chars[0]);
    EXPECT_EQ(out[q + 2], chars[0]);
    EXPECT_EQ(out[q + 3], "0");
    // Typing fills the working key word2 alone; the day's key is written when the row is accepted.
    EXPECT_EQ(out[q + 4], "absent");
}

TEST_P(Entry, EveryKeyIsIgnoredAfterTheSixthRow) {
    Lines played;
    // The same word is accepted in every row, and as it is not the answer the game lasts through
    // the sixth.
    for (int n = 0; n < 6; ++n)
        played.insert(played.end(), {"type " + guess, "press Enter"});
    Lines seeded;
    // These are the per-day keys that accepted rows leave behind, so loading the screen restores a
    // full board without a key being pressed.
    for (int n = 1; n <= 6; ++n)
        seeded.push_back("set-text " + day("word" + std::to_string(n) + kDay) + " " + guess);
    const Lines board{"store-int try", "store-text word6",
                      "store-text " + day(std::string("word6") + kDay), "text word6[4]",
                      "store-text word7"};

    for (const auto& [name, before, seed] : {std::tuple{"six rows played", played, Lines{}},
                                             std::tuple{"six rows restored", Lines{}, seeded}}) {
        SCOPED_TRACE(name);
        // Lift the end-of-game blocker so that the presses reach the board.
        Lines cmds = before;
        // The two "shown" queries prove that the blockers are gone; otherwise the presses could be
        // ignored for the wrong reason.
        cmds.insert(cmds.end(), {"wait 5", "call CloseGameOver", "call CreateWord", "shown disKey",
                                 "shown GameOverPanelBack"});
        cmds.insert(cmds.end(), board.begin(), board.end());
        // The first query empties the list of what filling the board fired, so anything in the
        // second comes from the three presses.
        cmds.insert(cmds.end(), {"triggers", "press Backspace", "press " + chars[0], "press Enter",
                                 "triggers"});
        cmds.insert(cmds.end(), board.begin(), board.end());
        Lines out = play(cmds, seed);
        ASSERT_GE(out.size(), 2 + board.size());
        EXPECT_EQ(out[0], "0");
        EXPECT_EQ(out[1], "0");
        const Lines before6(out.begin() + 2,
                            out.begin() + 2 + static_cast<std::ptrdiff_t>(board.size()));
        // One past the last row. The working word6 and word7 are not pinned to a value here; they
        // only have to be the same after the presses.
        EXPECT_EQ(before6[0], "7");
        EXPECT_EQ(before6[2], guess);
        EXPECT_EQ(before6[3], chars[4]);
        // Two "shown" lines and five board lines put the first trigger list at 7; its length
        // differs between the two cases, so it is measured.
        const std::size_t at = 2 + board.size() + listAt(out, 2 + board.size()).size() + 1;
        EXPECT_EQ(listAt(out, at), Lines{});
        const std::size_t q = at + 1;
        ASSERT_EQ(out.size(), q + board.size());
        EXPECT_EQ(Lines(out.begin() + static_cast<std::ptrdiff_t>(q), out.end()), before6);
    }
}

// Bool() runs every test with false and true, and the lambda ends their names in "en" and "cz"
// accordingly.
INSTANTIATE_TEST_SUITE_P(Languages, Entry, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "cz" : "en"; });

}  // namespace
}  // namespace kv
