// Moving progress between devices: the code's round trip, merging two devices' days, and codes
// that must be refused without changing anything.
#include <gtest/gtest.h>

#include <random>

#include "Scripts/Settings.h"
#include "platform/Qr.h"
#include "platform/core/MemoryStore.h"
#include "state/Progress.h"
#include "tests/Drive.h"

namespace kv::test {
namespace {

using progress::Day;
using progress::Refusal;
using progress::Snapshot;

// About three years of daily Czech play and a year of English, with losses, late finishes
// from the calendar, hard days and a day in progress in each language.
Snapshot years() {
    std::mt19937 rng(7);
    Snapshot s;
    for (int day = 1; day <= 1100; ++day) {
        if (rng() % 20 == 0) continue;  // a day missed
        const int roll = static_cast<int>(rng() % 100);
        Day d{day, roll < 4 ? 7 : 1 + std::min(5, roll / 18), day > 730, 0, {}};
        if (day > 900) d.done = rng() % 10 == 0 ? day + static_cast<int>(rng() % 30) : day;
        s.days[0].push_back(d);
    }
    s.days[0].push_back({1101, 0, true, 0, {"ŠKOLA", "KOČKA"}});
    for (int day = 740; day <= 1100; day += 1 + static_cast<int>(rng() % 3))
        s.days[1].push_back({day, 2 + static_cast<int>(rng() % 4), false, day, {}});
    s.days[1].push_back({1101, 0, false, 0, {"CRANE"}});
    s.played = 1400, s.won = 1350, s.streak = 41, s.best = 97, s.rateWins = 900;
    s.scores = {3, 80, 400, 500, 300, 67};
    s.czech = true, s.chosen = true, s.dark = true, s.variant = 3, s.colourBlind = true;
    s.hard = true;
    return s;
}

TEST(Progress, YearsOfHistoryRoundTripThroughTheCodeByteForByte) {
    MemoryStore from, to;
    const Snapshot history = years();
    progress::write(from, {}, history);
    const Snapshot read = progress::read(from, 1101);
    ASSERT_EQ(read, history);

    const std::string code = progress::encode(read);
    std::cout << "code for about three years of play: " << code.size() << " characters\n";
    EXPECT_LT(code.size(), 1000u);
    const auto decoded = progress::decode(code);
    ASSERT_TRUE(decoded.snapshot);
    EXPECT_EQ(*decoded.snapshot, history);
    progress::write(to, progress::read(to, 1101), *decoded.snapshot);
    EXPECT_EQ(to.entries(), from.entries());
    EXPECT_EQ(progress::encode(progress::read(to, 1101)), code);
}

TEST(Progress, AStoreAsTheGameWritesItTravelsWithTheTriesOfFinishedDays) {
    MemoryStore s;
    // Won in three (rows kept), lost, and a day in progress with a row the code cannot carry.
    s.setText("word18", "ABCDE"), s.setText("word28", "FGHIJ"), s.setText("word38", "KLMNO");
    s.setInt("wordd8", 1), s.setInt("doned8", 9);
    s.setInt("wordd9", 2);
    s.setText("word110", "ABCDE"), s.setText("word210", "AB<DE");
    s.setText("word111", "abcde");  // not a word of the game: the day does not travel
    s.setFloat("playedGames", std::nanf("")), s.setInt("maxScore", -5);
    const Snapshot got = progress::read(s, 11);
    ASSERT_EQ(got.days[0].size(), 3u);
    EXPECT_EQ(got.days[0][0], (Day{8, 3, false, 9, {}}));
    EXPECT_EQ(got.days[0][1], (Day{9, 7, false, 0, {}}));
    EXPECT_EQ(got.days[0][2], (Day{10, 0, false, 0, {"ABCDE"}}));
    EXPECT_EQ(got.played, 0u);
    EXPECT_EQ(got.streak, 0u);
    // Taken on another device, the won day keeps its tries without its rows.
    MemoryStore other;
    progress::write(other, {}, *progress::decode(progress::encode(got)).snapshot);
    EXPECT_EQ(other.getInt("triesd8", 0), 3);
    EXPECT_FALSE(other.has("word18"));
    EXPECT_EQ(progress::read(other, 11).days, got.days);
}

TEST(Progress, MergeTable) {
    const auto with = [](std::vector<Day> cz, std::uint32_t best = 0) {
        Snapshot s;
        s.days[0] = std::move(cz);
        s.best = best;
        return s;
    };
    struct Case {
        const char* what;
        Snapshot here, there;
        std::vector<Day> days;
        std::uint32_t played, won, streak, best;
    } cases[] = {
        {"disjoint days",
         with({{1, 3, false, 1, {}}}),
         with({{2, 4, true, 2, {}}}),
         {{1, 3, false, 1, {}}, {2, 4, true, 2, {}}},
         2,
         2,
         2,
         2},
        {"the same day: the one finished first",
         with({{5, 4, false, 7, {}}}),
         with({{5, 7, false, 5, {}}}),
         {{5, 7, false, 5, {}}},
         1,
         0,
         0,
         0},
        {"the same day on the same date: this device's",
         with({{5, 4, false, 5, {}}}),
         with({{5, 2, false, 5, {}}}),
         {{5, 4, false, 5, {}}},
         1,
         1,
         1,
         1},
        {"a day without a date counts as finished on its own",
         with({{5, 4, false, 0, {}}}),
         with({{5, 7, false, 6, {}}}),
         {{5, 4, false, 0, {}}},
         1,
         1,
         1,
         1},
        {"in progress here, finished there",
         with({{9, 0, true, 0, {"ABCDE"}}}),
         with({{9, 2, false, 9, {}}}),
         {{9, 2, false, 9, {}}},
         1,
         1,
         1,
         1},
        {"finished here, in progress there",
         with({{9, 2, false, 9, {}}}),
         with({{9, 0, false, 0, {"ABCDE", "FGHIJ"}}}),
         {{9, 2, false, 9, {}}},
         1,
         1,
         1,
         1},
        {"in progress on both: the one further on",
         with({{9, 0, false, 0, {"ABCDE"}}}),
         with({{9, 0, true, 0, {"ABCDE", "FGHIJ"}}}),
         {{9, 0, true, 0, {"ABCDE", "FGHIJ"}}},
         0,
         0,
         0,
         0},
        // The streak runs in the order the days were finished, across both devices; the best
        // one either device kept stays.
        {"streaks are counted again",
         with({{1, 2, false, 1, {}}, {2, 7, false, 2, {}}, {6, 1, false, 6, {}}}, 9),
         with({{3, 3, false, 3, {}}, {4, 5, false, 7, {}}}),
         {{1, 2, false, 1, {}},
          {2, 7, false, 2, {}},
          {3, 3, false, 3, {}},
          {4, 5, false, 7, {}},
          {6, 1, false, 6, {}}},
         5,
         4,
         3,
         9},
    };
    for (const auto& c : cases) {
        const Snapshot m = progress::merge(c.here, c.there);
        EXPECT_EQ(m.days[0], c.days) << c.what;
        EXPECT_EQ(std::tie(m.played, m.won, m.streak, m.best),
                  std::tie(c.played, c.won, c.streak, c.best))
            << c.what;
    }
}

TEST(Progress, ADeviceWithoutDaysTakesEverythingAndTheChangeIsTold) {
    Snapshot here;
    here.dark = true, here.played = 3;  // counters without days: nothing to merge them with
    const Snapshot there = years();
    EXPECT_EQ(progress::merge(here, there), there);

    Snapshot some;
    some.days[0] = {{1, 3, false, 1, {}}, {2000, 0, false, 0, {"ABCDE"}}};
    some.dark = true;
    const Snapshot merged = progress::merge(some, there);
    EXPECT_TRUE(merged.dark);
    EXPECT_FALSE(merged.colourBlind);  // a merge keeps this device's settings
    const auto c = progress::change(some, merged);
    EXPECT_EQ(c.daysGained, static_cast<int>(merged.played) - 1);
    EXPECT_EQ(c.played, merged.played);
    EXPECT_EQ(c.won, merged.won);
    EXPECT_EQ(c.streak, merged.streak);
}

// The frame as the code's contract fixes it, for codes the game itself would never write.
std::string frame(std::vector<std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    static const char a[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::uint8_t x : bytes) {
        acc = (acc << 8) | x, bits += 8;
        while (bits >= 6)
            bits -= 6, out += a[(acc >> bits) & 63];
    }
    if (bits) out += a[(acc << (6 - bits)) & 63];
    return out;
}

TEST(Progress, CodesThatAreCutMistypedNewerOrHostileAreRefused) {
    const std::string code = progress::encode(years());
    std::string mistyped = code;
    mistyped[code.size() / 2] = mistyped[code.size() / 2] == 'A' ? 'B' : 'A';
    std::string swapped = code;
    std::swap(swapped[3], swapped[4]);
    std::string newer = frame({2, 0, 1, 2, 3, 4, 5, 6});
    const struct {
        const char* what;
        std::string code;
        Refusal refusal;
    } cases[] = {
        {"nothing", "", Refusal::Empty},
        {"only spaces", "  \n ", Refusal::Empty},
        {"cut", code.substr(0, code.size() - 7), Refusal::Damaged},
        {"cut to its start", code.substr(0, 9), Refusal::Damaged},
        {"a letter mistyped", mistyped, Refusal::Damaged},
        {"two letters swapped", swapped, Refusal::Damaged},
        {"a letter that is not of the code", code.substr(0, 10) + "!" + code.substr(11),
         Refusal::Damaged},
        {"the wrong checksum", code.substr(0, code.size() - 1) + (code.back() == 'A' ? "B" : "A"),
         Refusal::Damaged},
        {"from a newer version", newer, Refusal::Newer},
        {"version 0", frame({0, 0, 1, 2, 3, 4, 5, 6}), Refusal::Damaged},
        {"very long", std::string(progress::kMaxCodeLength + 1, 'A'), Refusal::TooLong},
        {"long within the limit", std::string(progress::kMaxCodeLength, 'A'), Refusal::Damaged},
        {"a NUL inside", std::string("AAAA\0AAAAAAAAAAAAAAAA", 20), Refusal::Damaged},
    };
    for (const auto& c : cases) {
        const auto d = progress::decode(c.code);
        EXPECT_FALSE(d.snapshot) << c.what;
        EXPECT_EQ(d.refusal, c.refusal) << c.what;
        EXPECT_FALSE(progress::message(d.refusal, true).empty());
        EXPECT_FALSE(progress::message(d.refusal, false).empty());
    }
    // Spaces and line breaks from a message or a note are skipped.
    EXPECT_TRUE(progress::decode(code.substr(0, 5) + " \n" + code.substr(5)).snapshot);
}

TEST(Progress, BodiesWithAGoodChecksumButAnyBytesNeverReadPastTheirLimits) {
    std::mt19937 rng(3);
    for (int n = 0; n < 3000; ++n) {
        std::vector<std::uint8_t> bytes{1};
        const auto len = rng() % 200;
        for (std::uint32_t i = 0; i < len; ++i)
            bytes.push_back(static_cast<std::uint8_t>(n % 2 ? rng() : rng() % 3));
        const auto d = progress::decode(frame(bytes));
        if (!d.snapshot) {
            EXPECT_EQ(d.refusal, Refusal::Damaged);
            continue;
        }
        // What does decode is a snapshot the game can store and code again as it came.
        for (const auto& days : d.snapshot->days)
            for (std::size_t i = 1; i < days.size(); ++i)
                ASSERT_LT(days[i - 1].day, days[i].day);
        EXPECT_EQ(progress::decode(progress::encode(*d.snapshot)).snapshot, d.snapshot);
    }
}

// A phone's progress: day 5 won in three tries, day 6 lost, in Czech.
std::string phoneCode() {
    Snapshot s;
    s.days[0] = {{5, 3, false, 5, {}}, {6, 7, false, 6, {}}};
    s.played = 2, s.won = 1, s.best = 1, s.scores[2] = 1;
    s.czech = true, s.dark = true;
    return progress::encode(s);
}

const std::vector<std::string> kDay = {"clock 2022-01-10 10:00:00", "set-int firstStart 1",
                                       "set-text jazyk en", "set-int vlastni 1"};

std::vector<std::string> with(std::vector<std::string> more) {
    std::vector<std::string> c = kDay;
    c.insert(c.end(), more.begin(), more.end());
    return c;
}

TEST(ProgressPanel, TheMenuShowsThisDevicesCodeAndLink) {
    const auto out = drive(
        with({"set-int wordd3 1", "set-int triesd3 4", "load 1", "call OpenMenu",
              "text progressText", "press ProgressRow", "shown progressPanel", "shown progressQr",
              "call CopyProgressCode", "clipboard", "call CopyProgressLink", "clipboard"}));
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], "Move my progress");
    EXPECT_EQ(out[1], "1");
    EXPECT_EQ(out[2], "1");  // the driver draws it as the window does
    const auto code = progress::decode(out[3]);
    ASSERT_TRUE(code.snapshot);
    EXPECT_EQ(code.snapshot->days[0], (std::vector<Day>{{3, 4, false, 0, {}}}));
    EXPECT_EQ(out[4], std::string(settings::webGameUrl) + "#p=" + out[3]);
}

TEST(ProgressPanel, TheLinkOfYearsOfPlayIsAQrCode) {
    const std::string link = std::string(settings::webGameUrl) + "#p=" + progress::encode(years());
    const QrCode qr = qrCode(link);
    // A version's size, and its three finder squares: a dark ring, a light one, a dark core.
    ASSERT_GE(qr.side, 21);
    EXPECT_EQ((qr.side - 17) % 4, 0);
    const auto dark = [&](int x, int y) {
        return qr.modules[static_cast<std::size_t>(y * qr.side + x)] == 1;
    };
    for (const auto& [x0, y0] :
         {std::pair{0, 0}, std::pair{qr.side - 7, 0}, std::pair{0, qr.side - 7}})
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x) {
                const int ring = std::max(std::abs(x - 3), std::abs(y - 3));
                EXPECT_EQ(dark(x0 + x, y0 + y), ring != 2) << x0 << "," << y0;
            }
}

TEST(ProgressPanel, ACodeSaysWhatItChangesBeforeItIsTaken) {
    // This device won day 8 in English; the phone brings two Czech days, and its dark theme
    // stays behind: a device with days of its own keeps its settings.
    const auto out = drive(with({"set-int en_wordd8 1",
                                 "set-int en_triesd8 2",
                                 "set-float playedGames 1",
                                 "set-float winGames 1",
                                 "set-int maxScore 1",
                                 "load 1",
                                 "set-text progressIn " + phoneCode(),
                                 "call ProgressFromLink",
                                 "shown progressPanel",
                                 "text progressInfo",
                                 "text progressCode",
                                 "shown progressTake",
                                 "store-int wordd5",
                                 "press Take",
                                 "wait 0.1",
                                 "store-int wordd5",
                                 "store-int wordd6",
                                 "store-float playedGames",
                                 "store-float winGames",
                                 "store-int maxScore",
                                 "store-int score3",
                                 "store-int dark",
                                 "shown progressPanel"}));
    EXPECT_EQ(out,
              (std::vector<std::string>{"1", "Take the progress this code brings?",
                                        "Days gained: 2\\n\\nPlayed: 3\\nWon: 2\\nStreak: 1", "1",
                                        "absent", "1", "2", "3", "2", "1", "1", "0", "0"}));
}

TEST(ProgressPanel, ARefusedOrDeclinedCodeChangesNothing) {
    const std::string code = phoneCode();
    for (const std::string& bad : {code.substr(0, code.size() - 3), std::string("AB!CD"),
                                   std::string(progress::kMaxCodeLength + 5, 'Q')}) {
        const auto out =
            drive(with({"set-text jazyk cz", "load 1", "set-text progressIn " + bad,
                        "call ProgressFromLink", "text progressInfo", "shown progressTake",
                        "store-int wordd5", "store-text progressIn"}));
        ASSERT_EQ(out.size(), 4u);
        EXPECT_EQ(out[0], progress::message(progress::decode(bad).refusal, true));
        EXPECT_EQ(out[1], "0");
        EXPECT_EQ(out[2], "absent");
        EXPECT_EQ(out[3], "absent");
    }
    const auto out =
        drive(with({"load 1", "set-text progressIn " + code, "call ProgressFromLink", "wait 0.1",
                    "press Keep", "shown progressTake", "store-int wordd5"}));
    EXPECT_EQ(out, (std::vector<std::string>{"0", "absent"}));
}

}  // namespace
}  // namespace kv::test
