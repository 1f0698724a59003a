#pragma once
// A player's progress as a short text code, to move it to another device without a server:
// what the statistics, the calendar and the streaks need, taken from the store and put back.
//
// The code is URL-safe base64 of: a version byte, the body (range-coded with adaptive
// models, so years of daily wins take a few hundred characters), and a CRC-32 of both. Every
// version keeps that frame, so a damaged code is told apart from one of a newer version.
// Finished days travel as their result and number of tries; their rows stay behind. A day in
// progress travels with its rows, so it can be finished on the other device.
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

inline constexpr int kVersion = 1;
// Far beyond decades of play; a longer text is refused before it is read.
inline constexpr std::size_t kMaxCodeLength = 60000;

struct Day {
    int day = 0;
    int state = 0;  // 0 in progress, 1..6 won with that many tries, 7 lost
    bool hard = false;
    int done = 0;                   // the day number it was finished on, 0 when not known
    std::vector<std::string> rows;  // a day in progress only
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

std::string encode(const Snapshot& s);
// A body behind its version byte, sealed with its CRC-32 and written in URL-safe base64: the
// frame every code travels in.
std::string frame(int version, const std::vector<std::uint8_t>& body);

enum class Refusal { None, Empty, Damaged, TooLong, Newer };
struct Decoded {
    std::optional<Snapshot> snapshot;
    Refusal refusal = Refusal::None;
};
// A code as typed or pasted: spaces and line breaks inside it are skipped.
Decoded decode(std::string_view code);
std::string message(Refusal r, bool czech);

// `here` taking `there`: a device without any day takes it whole; otherwise each day has the
// result of either device, the earlier finished where both have one (a day finished before
// finishing dates were kept counts as finished on its own date; on the same date this
// device's stays), and the counters are counted again from the days.
Snapshot merge(const Snapshot& here, const Snapshot& there);

struct Change {
    int daysGained = 0;
    std::uint32_t played = 0, won = 0, streak = 0;
};
Change change(const Snapshot& before, const Snapshot& after);

}  // namespace kv::progress
