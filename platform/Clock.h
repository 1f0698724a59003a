#pragma once
// Local date and time, and the calendar arithmetic the game needs.
#include <cstdint>
#include <string>

namespace kv {

struct DateTime {
    int year = 2022, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;

    int dayOfYear() const;
    // Whole days since 1970-01-01 (negative before).
    std::int64_t daysSinceEpoch() const;
    static DateTime fromDays(std::int64_t days);
    DateTime addDays(int days) const;
    DateTime addSeconds(std::int64_t seconds) const;
    std::string str() const;  // YYYY-MM-DD HH:MM:SS
    // Parses "YYYY-MM-DD HH:MM:SS" (or a date alone); false on anything else.
    static bool parse(const std::string& text, DateTime& out);
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);

class Clock {
  public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
};

}  // namespace kv
