#pragma once
// A player's progress as a short text code, to move it to another device without a server:
// what the statistics, the calendar and the streaks need, taken from the store and put back.
//
// The code is URL-safe base64 of: a version byte, the body (range-coded with adaptive
// models), and a CRC-32 of both. Every version keeps that frame, so a damaged code is told
// apart from one of a newer version.
//
// Days travel with their rows. A row is mostly a word of the language's guess list, so it
// travels as its place in the sorted list, or as a place in a short table of the words the
// player used last in that row (a favourite first guess costs a fraction of a bit); a won
// day's last row is the day's answer, known from the day's number, and costs nothing. Both
// devices must have the same guess lists: the code carries a short hash of each to tell.
// Version 1 codes (results and tries, no rows of finished days) are still taken.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {
class SettingsStore;
}

namespace kv::progress {

inline constexpr int kVersion = 2;
// Far beyond decades of play; a longer text is refused before it is read.
inline constexpr std::size_t kMaxCodeLength = 60000;

struct Day {
    int day = 0;
    int state = 0;  // 0 in progress, 1..6 won with that many tries, 7 lost
    bool hard = false;
    int done = 0;  // the day number it was finished on, 0 when not known
    // The accepted guesses. A won day has as many as its tries, or none when it came from a
    // device that did not send them (its tries are kept on their own then).
    std::vector<std::string> rows;
    bool operator==(const Day&) const = default;
};

struct Snapshot {
    std::array<std::vector<Day>, 2> days;  // [0] Czech, [1] English; by day number
    std::uint32_t played = 0, won = 0;
    std::uint32_t streak = 0, best = 0, rateWins = 0;
    std::array<std::uint32_t, 6> scores{};  // wins with 1..6 tries
    // The settings a player chose.
    bool czech = false, chosen = false, dark = false, colourBlind = false, hard = false;
    int variant = 1;  // the dark background, 1..3
    bool operator==(const Snapshot&) const = default;
};

// Whether this store holds any day at all.
bool empty(const Snapshot& s);

// The store's progress for days 1 .. lastDay.
Snapshot read(const SettingsStore& store, int lastDay);
// Writes `next` over what `read` gave as `now`: only the days that differ, and the counters
// and settings.
void write(SettingsStore& store, const Snapshot& now, const Snapshot& next);

// A language's word lists as the game reads them: the guess list (sorted here, whatever order
// it came in) and the daily list (entry N the answer of day N). A device without them (the
// page fetches the other language's after the day's own) codes that language's rows letter
// by letter, and cannot read rows coded against them.
class Lists {
  public:
    Lists() = default;
    Lists(const std::string& guesses, const std::string& daily);
    bool empty() const { return guesses_.empty() || daily_.size() < 2; }
    // The place of a word in the sorted guess list, or -1.
    int place(std::string_view word) const;
    const std::vector<std::string>& guesses() const { return guesses_; }
    // The answer of a day, as the daily screen finds it ("" when the list has none).
    std::string answer(int day) const;
    std::uint32_t hash() const { return hash_; }

  private:
    std::vector<std::string> guesses_, daily_;
    std::uint32_t hash_ = 0;
};
using Words = std::array<Lists, 2>;  // [0] Czech, [1] English

std::string encode(const Snapshot& s, const Words& words = {});
// A body behind its version byte, sealed with its CRC-32 and written in URL-safe base64: the
// frame every code travels in.
std::string frame(int version, const std::vector<std::uint8_t>& body);

// OtherWords: made against other guess lists (another version of the game); NoWords: this
// device has not got the lists yet.
enum class Refusal { None, Empty, Damaged, TooLong, Newer, OtherWords, NoWords };
struct Decoded {
    std::optional<Snapshot> snapshot;
    Refusal refusal = Refusal::None;
};
// A code as typed or pasted: spaces and line breaks inside it are skipped.
Decoded decode(std::string_view code, const Words& words = {});
std::string message(Refusal r, bool czech);

// `here` taking `there`: a device without any day takes it whole; otherwise each day has the
// result of either device, the earlier finished where both have one (a day finished before
// finishing dates were kept counts as finished on its own date; on the same date this
// device's stays, unless only the other one has its rows), and the counters are counted again
// from the days.
Snapshot merge(const Snapshot& here, const Snapshot& there);

struct Change {
    int daysGained = 0;
    std::uint32_t played = 0, won = 0, streak = 0;
};
Change change(const Snapshot& before, const Snapshot& after);

}  // namespace kv::progress
