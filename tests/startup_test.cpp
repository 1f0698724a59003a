// Start-up of the daily screen: the day number and the day's word, what the start writes to
// the store, the first start, the rows restored from the store and the repairs of Czech days.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "state/Keys.h"
#include "state/WordList.h"
#include "tests/Drive.h"
#include "tests/Fixture.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::drive;
using test::driveFull;
using test::wordListDir;
using Lines = std::vector<std::string>;

// Binary mode hands the bytes over unchanged, which the Czech lists need because a test edits one
// and writes it back. A path that cannot be opened gives an empty string rather than an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The shipped file is cut up by splitWordList rather than by a second parser here. Entry 0 stays
// in the result, so a day number serves directly as an index: day 1 is element 1.
std::vector<std::string> dailyList(bool cz) {
    return splitWordList(
        readFile(KVELMO_SOURCE_DIR "/data/" + std::string(cz ? "cs" : "en") + "_daily.txt"));
}

// The part may stand anywhere inside a line, so a test need not fix what else the log puts around
// it.
bool contains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// A private copy of the shipped word lists that a test may break.
class DataCopy {
  public:
    DataCopy() {
        // mkdtemp needs the six trailing X and replaces them in place, so the name has to live in
        // a writable string and dir_ can be set only after the call.
        std::string tmpl = (fs::temp_directory_path() / "kvelmo-startup-XXXXXX").string();
        // The ASSERT macros return from the function and do not compile in a constructor, hence
        // ADD_FAILURE.
        if (::mkdtemp(tmpl.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        dir_ = tmpl;
        // Both languages get both of their lists, so a run on this folder differs from the shipped
        // data only by the file the test goes on to change.
        for (const char* f : {"en_daily.txt", "en_all.txt", "cs_daily.txt", "cs_all.txt"})
            fs::copy_file(fs::path(KVELMO_SOURCE_DIR "/data") / f, dir_ / f);
    }
    ~DataCopy() {
        // The overload with an error code does not throw, and an exception leaving a destructor
        // would end the whole test run.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string dir() const { return dir_.string(); }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

  private:
    fs::path dir_;
};

// Runs a later start of the daily screen on the given date and returns what the queries print. The
// set-up commands print nothing, so the first query's answer is element 0.
std::vector<std::string> startOn(const std::string& date, bool cz,
                                 const std::vector<std::string>& queries) {
    // Clock, language and flags must be in place before the load, since the start reads them.
    // Without a stored jazyk the game is English.
    std::vector<std::string> cmds{"clock " + date + " 10:00:00"};
    if (cz) cmds.push_back("set-text jazyk cz");
    // A first start would open the help, whose backdrop keeps key presses from the board.
    cmds.push_back("set-int firstStart 1");
    cmds.push_back("load 1");
    cmds.insert(cmds.end(), queries.begin(), queries.end());
    return drive(cmds);
}

// ---- the day number and the day's word ----

struct DayCase {
    const char* date;
    int day;
    // Most cases name a day inside the list, where day and entry agree. The cases past its end
    // give the entry themselves.
    int entry = day;  // the entry of the daily list that is the day's word
};

// GoogleTest finds this by argument-dependent lookup and shows the date in failures instead of the
// raw bytes of the struct, so it must stay in the namespace of DayCase.
void PrintTo(const DayCase& c, std::ostream* os) {
    *os << c.date;
}

class DayNumber : public ::testing::TestWithParam<std::tuple<DayCase, bool>> {};

// Day 1 is 2022-01-01. For 2024-02-29 the two years before give 365 + 365 = 730, and the date is
// the 60th of its year, so the day is 790.
TEST_P(DayNumber, PicksTheEntryOfTheDaysSince2021) {
    const auto [c, cz] = GetParam();
    const auto daily = dailyList(cz);
    // The log comes last because its length varies; the three queries before it keep the fixed
    // places 0 to 2.
    auto out = startOn(c.date, cz, {"field slovo", "store-text wordle", "store-int newnew", "log"});
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(out[0], std::to_string(c.day));
    EXPECT_EQ(out[2], std::to_string(c.day));
    // This must stand before the indexing below: with 5114 entries the last valid index is 5113,
    // the entry for 2035-12-31. Entry 0 belongs to no day, so the days repeat after 5113 entries,
    // and day 6575 falls on 6575 - 5113 = 1462.
    ASSERT_EQ(daily.size(), 5114u) << "the cases below count on lists through 2035";
    EXPECT_EQ(out[1], daily[static_cast<std::size_t>(c.entry)]);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, DayNumber,
    ::testing::Combine(::testing::Values(DayCase{"2022-01-01", 1}, DayCase{"2022-12-31", 365},
                                         DayCase{"2023-01-01", 366}, DayCase{"2024-02-29", 790},
                                         DayCase{"2024-12-31", 1096}, DayCase{"2025-01-01", 1097},
                                         DayCase{"2028-12-31", 2557}, DayCase{"2029-01-01", 2558},
                                         DayCase{"2035-12-31", 5113},
                                         // Before 2022 the layout's initial day stays.
                                         DayCase{"2021-12-31", 1}, DayCase{"1999-06-15", 1},
                                         // Past the end of the daily lists, the days go
                                         // round them again from entry 1.
                                         DayCase{"2036-01-01", 5114, 1},
                                         DayCase{"2040-01-01", 6575, 1462}),
                       ::testing::Bool()));

TEST(DayNumber, ADayWithoutAWordCannotBePlayed) {
    // A daily list with entry 0 alone has no word for any day, however it goes round.
    const std::string dir = wordListDir("noword", {"CRANE"}, {"CRANE", "SLATE"});
    // SLATE is in the guess list, so the guess is not turned away for being unknown; what stops it
    // is the missing word of the day.
    auto out = driveFull({"clock 2024-02-29 10:00:00", "set-int firstStart 1", "load 1", "log",
                          "shown disKey", "type SLATE", "press Enter", "store-int try",
                          "store-text en_word1790", "store-float playedGames"},
                         "", dir)
                   .out;
    ASSERT_GE(out.size(), 5u);
    EXPECT_TRUE(contains(out, "No word for day 790"));
    // The log prints an unknown number of lines, so the answers are counted from the end: disKey
    // is shown, try is still 1, and neither a row of day 790 nor a played game was stored.
    const Lines tail(out.end() - 4, out.end());
    EXPECT_EQ(tail, (Lines{"1", "1", "absent", "absent"}));
}

// The entry put into the list, and whether it should become the day's word. ŠVAGR has five
// characters in six UTF-8 bytes and is kept; ŠVAG has five bytes but four characters and is
// refused. A check that counted bytes would get both wrong.
struct BrokenEntry {
    const char* entry;
    bool kept;
};

void PrintTo(const BrokenEntry& c, std::ostream* os) {
    *os << '"' << c.entry << '"';
}

class BrokenDailyEntry : public ::testing::TestWithParam<std::tuple<BrokenEntry, bool>> {};

// Entry 1 of a copied daily list replaced; length counts characters, not bytes.
TEST_P(BrokenDailyEntry, OnlyFiveCharacterWordsBecomeTheAnswer) {
    const auto [c, cz] = GetParam();
    DataCopy data;
    const std::string file = data.file(cz ? "cs_daily.txt" : "en_daily.txt");
    // The list is taken apart and joined again with single spaces, so the other entries keep their
    // index and only entry 1 changes. That is the entry the clock below selects, 2022-01-01 being
    // day 1.
    auto daily = splitWordList(readFile(file));
    daily[1] = c.entry;
    std::string text;
    for (std::size_t i = 0; i < daily.size(); ++i)
        text += (i ? " " : "") + daily[i];
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // game is driven.
    std::ofstream(file, std::ios::binary) << text;

    std::vector<std::string> cmds{"clock 2022-01-01 10:00:00"};
    if (cz) cmds.push_back("set-text jazyk cz");
    cmds.insert(cmds.end(), {"set-int firstStart 1", "load 1", "store-text wordle", "log"});
    auto r = driveFull(cmds, "", data.dir());
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    // A refused entry leaves the stored word empty; it is not replaced by a neighbouring entry.
    EXPECT_EQ(r.out[0], c.kept ? c.entry : "");
    if (!c.kept) {
        // The same commands on the shipped lists serve as the measure. Both runs print one line
        // for the word, so any surplus comes from the log.
        auto intact = driveFull(cmds);
        EXPECT_GT(r.out.size(), intact.out.size()) << "nothing logged about the broken entry";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, BrokenDailyEntry,
    ::testing::Combine(::testing::Values(BrokenEntry{"ŠVAGR", true}, BrokenEntry{"ABC", false},
                                         BrokenEntry{"ABCDEF", false}, BrokenEntry{"ŠVAG", false},
                                         BrokenEntry{"", false}),
                       ::testing::Bool()));

TEST(WordLists, MissingListIsNamedOnStderrAndFails) {
    for (bool cz : {false, true}) {
        std::vector<std::string> cmds{"clock 2024-02-29 10:00:00"};
        if (cz) cmds.push_back("set-text jazyk cz");
        cmds.push_back("load 1");
        // None of the lists exists in this folder. The message has to name the daily list of the
        // chosen language with its full path, and the exit code must not be zero.
        auto r = driveFull(cmds, "", "/nonexistent-dir");
        EXPECT_NE(r.code, 0);
        EXPECT_NE(r.err.find(std::string("/nonexistent-dir/") + (cz ? "cs" : "en") + "_daily.txt"),
                  std::string::npos)
            << r.err;
    }
}

TEST(WordLists, MissingGuessListIsNamedToo) {
    DataCopy data;
    // The daily list stays in place, so the start gets past it and the failure can only concern
    // the guess list.
    fs::remove(data.file("en_all.txt"));
    auto r = driveFull({"clock 2024-02-29 10:00:00", "load 1"}, "", data.dir());
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find(data.file("en_all.txt")), std::string::npos) << r.err;
}

TEST(WordLists, UnreadableGuessListFails) {
    DataCopy data;
    fs::remove(data.file("en_all.txt"));
    // A directory under the list's name makes the path exist although it cannot be read as a file.
    // A check for existence alone would let it through as an empty list.
    fs::create_directory(data.file("en_all.txt"));
    auto r = driveFull({"clock 2024-02-29 10:00:00", "load 1"}, "", data.dir());
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find(data.file("en_all.txt")), std::string::npos) << r.err;
}

// ---- what the start writes ----

class StartWrites : public ::testing::TestWithParam<bool> {
  protected:
    // Like startOn, but on the fixed day 790 and with the test's own seed before the load. It does
    // not set firstStart, so a test that wants a later start must seed it.
    std::vector<std::string> start(const std::vector<std::string>& seed,
                                   const std::vector<std::string>& queries) {
        std::vector<std::string> cmds{"clock 2024-02-29 10:00:00"};
        if (GetParam()) cmds.push_back("set-text jazyk cz");
        cmds.insert(cmds.end(), seed.begin(), seed.end());
        cmds.push_back("load 1");
        cmds.insert(cmds.end(), queries.begin(), queries.end());
        return drive(cmds);
    }
    // English day keys carry a prefix and Czech ones are bare, which keeps the two languages'
    // results for one day apart in the same store.
    std::string day(const std::string& key) const {
        return (GetParam() ? "" : std::string(keys::englishDayPrefix)) + key;
    }
};

TEST_P(StartWrites, FirstStartOpensHelpAndForcesDarkTheme) {
    auto out = start({"set-int dark 0"},
                     {"shown helpPanel", "shown GameOverPanelBack", "store-int firstStart",
                      "store-int dark", "press A", "store-text word1", "text word1[0]",
                      "call CloseHelp", "press A", "store-text word1"});
    // Ten commands give seven lines, as the two presses and the call print nothing.
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(out[0], "1");
    EXPECT_EQ(out[1], "1") << "the help's backdrop covers the keyboard";
    EXPECT_EQ(out[2], "1");
    EXPECT_EQ(out[3], "1");
    EXPECT_EQ(out[4], "") << "a tap through the help's backdrop reached the board";
    EXPECT_EQ(out[5], "");
    EXPECT_EQ(out[6], "A");
}

TEST_P(StartWrites, LaterStartKeepsThemeAndHelpClosed) {
    // The notices of corrected days answered on an earlier start.
    auto out = start({"set-int firstStart 1", "set-int dark 0", "set-int opravaUkryt 1"},
                     {"shown helpPanel", "shown GameOverPanelBack", "store-int dark", "press A",
                      "store-text word1"});
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], "0");
    EXPECT_EQ(out[1], "0");
    EXPECT_EQ(out[2], "0");
    EXPECT_EQ(out[3], "A");
}

TEST_P(StartWrites, FreshDayResetsWorkingState) {
    // Stale values of another day, and letters typed before a restart.
    auto out = start(
        {"set-int firstStart 1", "set-int try 4", "set-int pouzejednou 1", "set-int newnew 12",
         "set-text wordle XXXXX", "set-text word1 AB", "set-text word3 ABCDE"},
        {"store-int try", "store-int pouzejednou", "store-int newnew", "store-text wordle",
         "store-text word1", "store-text word3", "text word1[0]"});
    ASSERT_EQ(out.size(), 7u);
    // Each seeded value differs from the one expected here, so a start that left any of them alone
    // would fail.
    EXPECT_EQ(out[0], "1");
    EXPECT_EQ(out[1], "0");
    EXPECT_EQ(out[2], "790");
    EXPECT_EQ(out[3], dailyList(GetParam())[790]);
    EXPECT_EQ(out[4], "");
    EXPECT_EQ(out[5], "");
    EXPECT_EQ(out[6], "");
}

struct RestoreCase {
    std::vector<int> rows;  // rows of day 790 in the store
    int tryRow;
};

// The start rebuilds try from the stored rows of the day and stops at the first gap: with rows 1
// and 3 stored it gives 2, and row 3 does not count. Six full rows give 7, one past the last row.
TEST_P(StartWrites, TryIsTheFirstEmptyStoredRow) {
    const RestoreCase cases[] = {{{1}, 2},
                                 {{1, 2, 3}, 4},
                                 {{1, 3}, 2},
                                 {{1, 2, 3, 4, 5, 6}, 7},
                                 // Without row 1 the day counts as not started.
                                 {{2, 3}, 1}};
    for (const auto& c : cases) {
        // The stale values are chosen to show up: no case expects a try of 3, and a leftover
        // pouzejednou of 1 would fail wherever fewer than six rows are restored.
        std::vector<std::string> seed{"set-int firstStart 1", "set-int pouzejednou 1",
                                      "set-int try 3"};
        for (int n : c.rows)
            seed.push_back("set-text " + day("word" + std::to_string(n) + "790") + " CRANE");
        auto out = start(seed, {"store-int try", "store-int pouzejednou", "text word1[0]"});
        ASSERT_EQ(out.size(), 3u);
        // The rows of a case are in ascending order, so the first one tells whether row 1 is
        // there.
        const bool started = c.rows.front() == 1;
        EXPECT_EQ(out[0], std::to_string(c.tryRow)) << "rows from " << c.rows.front();
        // No result is stored: only the redrawn end of a six-row day records one.
        EXPECT_EQ(out[1], c.tryRow == 7 ? "1" : "0");
        EXPECT_EQ(out[2], started ? "C" : "");
    }
}

TEST_P(StartWrites, RowsOfAnotherDayAreNotRestored) {
    // The key is the row number followed directly by the day, so word1789 is row 1 of day 789, the
    // day before the one started.
    auto out = start({"set-int firstStart 1", "set-text " + day("word1789") + " CRANE"},
                     {"store-int try", "text word1[0]"});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], "1");
    EXPECT_EQ(out[1], "");
}

INSTANTIATE_TEST_SUITE_P(Languages, StartWrites, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "cz" : "en"; });

// ---- the repairs of Czech days ----

struct Repair {
    // The flag is the store key that marks a repair as done, and day is the one it clears.
    // takesBackLoss tells whether a loss stored for that day is also subtracted from playedGames.
    const char* flag;
    int day;
    bool takesBackLoss;
};

const Repair kRepairs[] = {{"oprava", 152, false},
                           {"opravaVaska", 457, true},
                           {"opravaSypat", 703, true},
                           {"opravaUkryt", 821, true}};

// Fills a day completely under the bare Czech keys. A result of 1 is a win and 2 a loss.
std::vector<std::string> seedDay(int day, int result) {
    std::vector<std::string> s;
    for (int n = 1; n <= 6; ++n)
        s.push_back("set-text word" + std::to_string(n) + std::to_string(day) + " CRANE");
    s.push_back("set-int wordd" + std::to_string(day) + " " + std::to_string(result));
    return s;
}

// The seven keys of a day, as printed: six rows and the result.
std::vector<std::string> dayKeys(int day) {
    std::vector<std::string> q;
    for (int n = 1; n <= 6; ++n)
        q.push_back("store-text word" + std::to_string(n) + std::to_string(day));
    q.push_back("store-int wordd" + std::to_string(day));
    return q;
}

struct Repaired {
    std::vector<std::string> dayKeys;
    std::vector<std::string> flags;
    std::string playedGames, vaska, sypka;
};

// Starts the daily screen once on a store with 5 played games and sorts the printed lines into
// fields. The order of the queries and the slicing below must change together.
Repaired startWithRepairs(const std::vector<std::string>& seed, const std::vector<int>& days) {
    std::vector<std::string> cmds{"clock 2024-02-29 10:00:00", "set-float playedGames 5"};
    cmds.insert(cmds.end(), seed.begin(), seed.end());
    cmds.push_back("load 1");
    for (int d : days) {
        auto q = dayKeys(d);
        cmds.insert(cmds.end(), q.begin(), q.end());
    }
    for (const auto& r : kRepairs)
        cmds.push_back(std::string("store-int ") + r.flag);
    cmds.insert(cmds.end(), {"store-float playedGames", "shown VaskaFix", "shown SypkaFix"});
    auto out = drive(cmds);
    Repaired got;
    // Seven lines for a day, then one for each flag, then three single answers: one day gives 7 +
    // 4 + 3 = 14 lines, four days give 35.
    const std::size_t keys = days.size() * 7;
    // A wrong count would shift the slices or run past the output, so it is reported here and an
    // empty result goes back.
    if (out.size() != keys + std::size(kRepairs) + 3) {
        ADD_FAILURE() << "unexpected output of " << out.size() << " lines";
        return got;
    }
    got.dayKeys.assign(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(keys));
    got.flags.assign(out.begin() + static_cast<std::ptrdiff_t>(keys), out.end() - 3);
    got.playedGames = out[out.size() - 3];
    got.vaska = out[out.size() - 2];
    got.sypka = out[out.size() - 1];
    return got;
}

// The console prints absent for a key that is not in the store, which differs from the empty line
// of a stored empty text. The repairs must remove the keys, not blank them.
const std::vector<std::string> kAbsentDay(7, "absent");
const std::vector<std::string> kAllFlagsSet(std::size(kRepairs), "1");
const std::vector<std::string> kNoFlags(std::size(kRepairs), "absent");

TEST(Repairs, EachClearsItsDayAndTakesBackOnlyItsLoss) {
    for (const auto& r : kRepairs) {
        for (int result : {1, 2}) {
            SCOPED_TRACE(std::string(r.flag) + " result " + std::to_string(result));
            auto seed = seedDay(r.day, result);
            seed.insert(seed.begin(), {"set-text jazyk cz", "set-int firstStart 1"});
            auto got = startWithRepairs(seed, {r.day});
            EXPECT_EQ(got.dayKeys, kAbsentDay);
            // Only one of the four days was seeded, yet every flag is set: a repair that finds
            // nothing to clear counts as done too.
            EXPECT_EQ(got.flags, kAllFlagsSet);
            // A won day is cleared as well, but leaves playedGames at 5. Day 152 takes nothing
            // back even for a loss.
            const bool takenBack = r.takesBackLoss && result == 2;
            EXPECT_EQ(got.playedGames, takenBack ? "4" : "5");
            // One notice tells of the corrected days; the second one never shows.
            EXPECT_EQ(got.vaska, "0");
            EXPECT_EQ(got.sypka, "1");
        }
    }
}

TEST(Repairs, AllFourLossesAreTakenBackInOneStart) {
    std::vector<std::string> seed{"set-text jazyk cz", "set-int firstStart 1"};
    for (const auto& r : kRepairs) {
        auto s = seedDay(r.day, 2);
        seed.insert(seed.end(), s.begin(), s.end());
    }
    auto got = startWithRepairs(seed, {152, 457, 703, 821});
    EXPECT_EQ(got.dayKeys, std::vector<std::string>(28, "absent"));
    // Three of the four repairs take back a loss, so 5 - 3 = 2. Day 152 is cleared without
    // changing the count.
    EXPECT_EQ(got.playedGames, "2");
    EXPECT_EQ(got.vaska, "0");
    EXPECT_EQ(got.sypka, "1");
}

struct NoRepairCase {
    const char* name;
    std::vector<std::string> seed;
    // With flagsSet the test stores all four flags itself; flags is what the store must hold after
    // the start. Where the language is not Czech they stay absent, so the repairs are not marked
    // as done.
    bool flagsSet;
    std::vector<std::string> flags;
};

TEST(Repairs, DoNotRunWhenSetOrNotCzech) {
    const NoRepairCase cases[] = {
        {"flags set", {"set-text jazyk cz"}, true, kAllFlagsSet},
        {"language absent", {}, false, kNoFlags},
        {"English", {"set-text jazyk en"}, false, kNoFlags},
        {"not exactly cz", {"set-text jazyk CZ"}, false, kNoFlags},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> seed = c.seed;
        seed.push_back("set-int firstStart 1");
        if (c.flagsSet)
            for (const auto& r : kRepairs)
                seed.push_back(std::string("set-int ") + r.flag + " 1");
        std::vector<int> days;
        for (const auto& r : kRepairs) {
            // All four days are stored as losses, so any repair that ran would show in the cleared
            // keys, and three of them also in playedGames.
            auto s = seedDay(r.day, 2);
            seed.insert(seed.end(), s.begin(), s.end());
            days.push_back(r.day);
        }
        auto got = startWithRepairs(seed, days);
        std::vector<std::string> kept;
        for (std::size_t i = 0; i < days.size(); ++i) {
            kept.insert(kept.end(), 6, "CRANE");
            kept.push_back("2");
        }
        EXPECT_EQ(got.dayKeys, kept);
        EXPECT_EQ(got.flags, c.flags);
        EXPECT_EQ(got.playedGames, "5");
        EXPECT_EQ(got.vaska, "0");
        EXPECT_EQ(got.sypka, "0");
    }
}

TEST(Repairs, NewCzechInstallRunsThemWithoutTheNotice) {
    // The repairs run before the first start is marked, so a new player sees no notice.
    auto got = startWithRepairs({"set-text jazyk cz"}, {});
    EXPECT_EQ(got.flags, kAllFlagsSet);
    EXPECT_EQ(got.playedGames, "5");
    EXPECT_EQ(got.vaska, "0");
    EXPECT_EQ(got.sypka, "0");
}

// The notice of corrected days: one, once, and only for a player whose store held a row or a
// result of one of them.
TEST(Repairs, TheNoticeComesOnceAndOnlyForAPlayedCorrectedDay) {
    struct Case {
        const char* name;
        std::vector<std::string> seed;
        // The expected answer for SypkaFix after the first load. Day 458 lies next to the
        // corrected 457 and must not count, while row 3 of day 821 is enough without any result,
        // even on a first start.
        const char* shown;
    } cases[] = {
        {"returning player who played none of them", {"set-int firstStart 1"}, "0"},
        {"other days played",
         {"set-int firstStart 1", "set-text word1458 KÁMEN", "set-int wordd458 1"},
         "0"},
        {"a row of a corrected day, no result",
         {"set-int firstStart 1", "set-text word1703 KÁMEN"},
         "1"},
        {"a won corrected day", {"set-int firstStart 1", "set-int wordd152 1"}, "1"},
        {"a row in the last of them", {"set-text word3821 KÁMEN"}, "1"},
        {"one repair left to run",
         {"set-int firstStart 1", "set-int oprava 1", "set-int opravaSypat 1",
          "set-int opravaUkryt 1", "set-int wordd457 2"},
         "1"},
        {"already repaired",
         {"set-int firstStart 1", "set-int oprava 1", "set-int opravaVaska 1",
          "set-int opravaSypat 1", "set-int opravaUkryt 1", "set-int wordd457 2"},
         "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> cmds{"clock 2024-02-29 10:00:00", "set-text jazyk cz"};
        cmds.insert(cmds.end(), c.seed.begin(), c.seed.end());
        // Both loads run on the same store. The second one follows the closing of the notice and
        // must show neither panel, whatever the first one showed.
        cmds.insert(cmds.end(),
                    {"load 1", "shown SypkaFix", "shown VaskaFix", "call SypkaClosePanel", "load 1",
                     "shown SypkaFix", "shown VaskaFix"});
        EXPECT_EQ(drive(cmds), (std::vector<std::string>{c.shown, "0", "0", "0"}));
    }
}

}  // namespace
}  // namespace kv
