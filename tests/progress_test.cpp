// Moving progress between devices: the code's round trip, merging two devices' days, and codes
// that must be refused without changing anything.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "Scripts/Settings.h"
#include "platform/Qr.h"
#include "platform/core/MemoryStore.h"
#include "state/Keys.h"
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

std::string readData(const std::string& name) {
    std::ifstream in(KVELMO_SOURCE_DIR "/data/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped lists of both languages, as the game reads them.
const progress::Words& words() {
    static const progress::Words w = {
        progress::Lists(readData("cs_all.txt"), readData("cs_daily.txt")),
        progress::Lists(readData("en_all.txt"), readData("en_daily.txt"))};
    return w;
}

// A store as the game leaves it after `years` of daily play in both languages: every row of
// every finished day, a favourite first guess most days and other guesses anywhere in the
// list, losses, days missed, hard days, late finishes from the calendar (and early days from
// before finishing dates were kept), a day in progress in each language, counters, settings.
MemoryStore played(int years) {
    std::mt19937 rng(static_cast<unsigned>(years));
    MemoryStore s;
    const int last = 365 * years;
    for (int lang = 0; lang < 2; ++lang) {
        const bool cz = lang == 0;
        const progress::Lists& list = words()[static_cast<std::size_t>(lang)];
        const auto any = [&] { return list.guesses()[rng() % list.guesses().size()]; };
        const std::string favourite = list.guesses()[cz ? 4321 : 1234];
        for (int day = 1; day <= last + 1; ++day) {
            if (rng() % 20 == 0) continue;
            const int roll = static_cast<int>(rng() % 100);
            const int tries = day > last  ? 2
                              : roll < 3  ? 7
                              : roll < 4  ? 1
                              : roll < 10 ? 2
                              : roll < 35 ? 3
                              : roll < 68 ? 4
                              : roll < 90 ? 5
                                          : 6;
            for (int n = 1; n <= std::min(tries, 6); ++n) {
                const bool answer = n == tries && day <= last;
                s.setText(keys::dayRow(n, day, cz), answer                 ? list.answer(day)
                                                    : n == 1 && rng() % 10 ? favourite
                                                                           : any());
            }
            if (day > last) continue;  // today, in progress
            s.setInt(keys::dayResult(day, cz), tries == 7 ? 2 : 1);
            if (day > last / 2) s.setInt(keys::dayHard(day, cz), 1);
            if (day > 100)
                s.setInt(keys::dayDone(day, cz),
                         rng() % 10 ? day : day + static_cast<int>(rng() % 40));
        }
    }
    s.setFloat("playedGames", 1400), s.setFloat("winGames", 1350);
    s.setInt("maxScore", 41), s.setInt("maxStreak", 97), s.setInt("ShowRate", 900);
    for (int k = 1; k <= 6; ++k)
        s.setInt(keys::score(k), 10 * k);
    s.setText("jazyk", "cz"), s.setInt("vlastni", 1), s.setInt("dark", 1), s.setInt("d", 3);
    s.setInt("b", 1), s.setInt("hardMode", 1);
    return s;
}

TEST(Progress, YearsOfPlayRoundTripThroughTheCodeByteForByte) {
    for (int years : {1, 3, 5}) {
        const MemoryStore from = played(years);
        const int last = 365 * years + 1;
        const std::string code = progress::encode(progress::read(from, last), words());
        std::cout << years << " years of daily play in both languages: " << code.size()
                  << " characters\n";
        const auto decoded = progress::decode(code, words());
        ASSERT_TRUE(decoded.snapshot) << years;
        MemoryStore to;
        progress::write(to, progress::read(to, last), *decoded.snapshot);
        // Every key of every day, the rows among them, and the counters and settings.
        EXPECT_EQ(to.entries(), from.entries()) << years;
        EXPECT_EQ(progress::encode(progress::read(to, last), words()), code);
        // What a row costs: about three coded words a day in each language.
        EXPECT_LT(code.size(), static_cast<std::size_t>(years) * 4600) << years;
    }
}

TEST(Progress, ACodeOfTheFirstVersionIsStillTaken) {
    // Results, tries and rows in progress, as the first version coded them.
    const auto d = progress::decode("AQCqKRtOSpZdGcY40iZ7fHzqlzTr6zZyfejh_BfDzDuG4g", words());
    ASSERT_TRUE(d.snapshot);
    Snapshot s;
    s.days[0] = {{5, 3, false, 5, {}},
                 {6, 7, true, 9, {}},
                 {7, 1, true, 0, {}},
                 {9, 0, true, 0, {"ŠKOLA", "KOČKA"}}};
    s.days[1] = {{6, 4, false, 6, {}}, {9, 0, false, 0, {"CRANE"}}};
    s.played = 4, s.won = 3, s.streak = 1, s.best = 2, s.rateWins = 3;
    s.scores = {1, 0, 1, 1, 0, 0};
    s.czech = true, s.dark = true, s.variant = 2, s.hard = true;
    EXPECT_EQ(*d.snapshot, s);
    // Its won days keep their tries, without rows, and code again as they came.
    MemoryStore store;
    progress::write(store, {}, s);
    EXPECT_EQ(store.getInt("triesd5", 0), 3);
    EXPECT_FALSE(store.has("word15"));
    EXPECT_EQ(progress::read(store, 9), s);
    EXPECT_EQ(progress::decode(progress::encode(s, words()), words()).snapshot, s);
}

TEST(Progress, AStoreAsTheGameWritesItTravelsWithItsRows) {
    MemoryStore s;
    // Won in three (not words of the list, so letter by letter), lost in six, a day in progress
    // with a row the code cannot carry, and a won day whose rows it cannot carry.
    s.setText("word18", "ABCDE"), s.setText("word28", "FGHIJ"), s.setText("word38", "KLMNO");
    s.setInt("wordd8", 1), s.setInt("doned8", 9);
    for (int n = 1; n <= 6; ++n)
        s.setText("word" + std::to_string(n) + "9", "ŽÍZEŇ");
    s.setInt("wordd9", 2);
    s.setText("word110", "ABCDE"), s.setText("word210", "AB<DE");
    s.setText("word111", "abcde");  // not a word of the game: the day does not travel
    s.setText("word112", "A?CDE"), s.setText("word212", "ABCDE"), s.setInt("wordd12", 1);
    s.setFloat("playedGames", std::nanf("")), s.setInt("maxScore", -5);
    const Snapshot got = progress::read(s, 12);
    ASSERT_EQ(got.days[0].size(), 4u);
    EXPECT_EQ(got.days[0][0], (Day{8, 3, false, 9, {"ABCDE", "FGHIJ", "KLMNO"}}));
    EXPECT_EQ(got.days[0][1], (Day{9, 7, false, 0, std::vector<std::string>(6, "ŽÍZEŇ")}));
    EXPECT_EQ(got.days[0][2], (Day{10, 0, false, 0, {"ABCDE"}}));
    EXPECT_EQ(got.days[0][3], (Day{12, 2, false, 0, {}}));
    EXPECT_EQ(got.played, 0u);
    EXPECT_EQ(got.streak, 0u);
    MemoryStore other;
    progress::write(other, {}, *progress::decode(progress::encode(got, words()), words()).snapshot);
    EXPECT_EQ(other.getText("word38", ""), "KLMNO");
    EXPECT_FALSE(other.has("triesd8"));
    EXPECT_EQ(other.getInt("triesd12", 0), 2);
    EXPECT_EQ(progress::read(other, 12).days, got.days);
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
        {"the same day on the same date: the other's when only it has the rows",
         with({{5, 2, false, 5, {}}}),
         with({{5, 2, false, 5, {"ABCDE", "FGHIJ"}}}),
         {{5, 2, false, 5, {"ABCDE", "FGHIJ"}}},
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
    std::string newer =
        frame({static_cast<std::uint8_t>(progress::kVersion + 1), 0, 1, 2, 3, 4, 5, 6});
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

    // Rows coded against this version's lists need the same lists on the other side.
    const std::string rows = progress::encode(progress::read(played(1), 366), words());
    progress::Words other = words();
    other[1] = progress::Lists(readData("en_all.txt") + " ZZZZZ", readData("en_daily.txt"));
    progress::Words none = words();
    none[1] = {};
    EXPECT_EQ(progress::decode(rows, other).refusal, Refusal::OtherWords);
    EXPECT_EQ(progress::decode(rows, none).refusal, Refusal::NoWords);
    for (const Refusal r : {Refusal::OtherWords, Refusal::NoWords})
        EXPECT_FALSE(progress::message(r, true).empty() || progress::message(r, false).empty());
    // A code without rows of a language needs none of its lists.
    Snapshot czech = years();
    czech.days[1].clear();
    EXPECT_TRUE(progress::decode(progress::encode(czech, words()), none).snapshot);
}

std::vector<std::uint8_t> bytesOf(const std::string& code) {
    static const std::string a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::vector<std::uint8_t> out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : code) {
        acc = (acc << 6) | static_cast<std::uint32_t>(a.find(c)), bits += 6;
        if (bits >= 8) bits -= 8, out.push_back(static_cast<std::uint8_t>(acc >> bits));
    }
    return out;
}

TEST(Progress, BodiesWithAGoodChecksumButAnyBytesNeverReadPastTheirLimits) {
    std::mt19937 rng(3);
    // A real body with rows, so that damage reaches the words and not only the lists' hash.
    std::vector<std::uint8_t> real =
        bytesOf(progress::encode(progress::read(played(1), 366), words()));
    real.resize(real.size() - 4);
    for (int n = 0; n < 4000; ++n) {
        std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(1 + n % 4 / 2)};
        if (n % 4 == 3) {
            bytes = real;
            for (int k = 0; k < 3; ++k)
                bytes[1 + rng() % (bytes.size() - 1)] = static_cast<std::uint8_t>(rng());
            bytes.resize(1 + rng() % (bytes.size() - 1));
        } else {
            const auto len = rng() % 200;
            for (std::uint32_t i = 0; i < len; ++i)
                bytes.push_back(static_cast<std::uint8_t>(n % 2 ? rng() : rng() % 3));
        }
        const auto d = progress::decode(frame(bytes), words());
        if (!d.snapshot) {
            EXPECT_TRUE(d.refusal == Refusal::Damaged || d.refusal == Refusal::OtherWords);
            continue;
        }
        // What does decode is a snapshot the game can store and code again as it came.
        for (const auto& days : d.snapshot->days)
            for (std::size_t i = 1; i < days.size(); ++i)
                ASSERT_LT(days[i - 1].day, days[i].day);
        EXPECT_EQ(progress::decode(progress::encode(*d.snapshot, words()), words()).snapshot,
                  d.snapshot);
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
    // Years of both languages without the rows of finished days, as the panel's QR code brings
    // them where the whole link is too long: three years are small enough for 3 px a module in
    // a 480 px window (version 28), five are not.
    QrCode qr;
    for (int years : {1, 3, 5}) {
        Snapshot results = progress::read(played(years), years * 365 + 1);
        for (auto& days : results.days)
            for (auto& d : days)
                if (d.state != 0) d.rows.clear();
        const std::string code = progress::encode(results, words());
        qr = qrCode(std::string(settings::webGameUrl) + "#p=" + code);
        std::cout << years << " years without the rows of finished days: " << code.size()
                  << " characters, a QR code of " << qr.side << " modules a side\n";
        if (qr.side > 0) {
            EXPECT_EQ(qr.side <= 129, years <= 3) << years;
        }
    }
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

TEST(ProgressPanel, ADayFinishedOnOneDeviceShowsItsRowsOnTheOther) {
    const int today = std::stoi(drive(with({"load 1", "store-int newnew"})).at(0));
    const std::string day = std::to_string(today);
    const std::string guess = words()[1].guesses()[100], answer = words()[1].answer(today);
    const auto from = drive(
        with({"set-text en_word1" + day + " " + guess, "set-text en_word2" + day + " " + answer,
              "set-int en_wordd" + day + " 1", "load 1", "call CopyProgressCode", "clipboard"}));
    ASSERT_EQ(from.size(), 1u);
    const auto to = drive(with({"load 1", "set-text progressIn " + from[0], "call ProgressFromLink",
                                "press Take", "wait 0.5", "text word1[0]", "text word2[4]",
                                "store-text en_word2" + day, "store-int en_triesd" + day}));
    EXPECT_EQ(
        to, (std::vector<std::string>{guess.substr(0, 1), answer.substr(4, 1), answer, "absent"}));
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
