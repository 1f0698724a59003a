/*
 * Does calendar arithmetic without time zones, by turning a date into a count of days from
 * 1970-01-01 and back. addDays and addSeconds add on that count, so month ends and leap years need
 * no handling of their own there. str writes a form that parse reads, and parse checks the ranges
 * itself.
 */
#include "platform/Clock.h"

#include <cstdio>

namespace kv {

bool isLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

int DateTime::dayOfYear() const {
    int d = day;
    for (int m = 1; m < month; ++m)
        d += daysInMonth(year, m);
    return d;
}

// Civil-date conversion after Howard Hinnant's days_from_civil.
std::int64_t DateTime::daysSinceEpoch() const {
    // Years run from March here, which puts the leap day last: January and February count with the
    // year before.
    std::int64_t y = year - (month <= 2 ? 1 : 0);
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    std::int64_t mp = (month + 9) % 12;
    std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

DateTime DateTime::fromDays(std::int64_t z) {
    z += 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. For z = 0, doe is 135080 and yoe 369, which
    // in era 4 ends as 1970-01-01.
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    DateTime d;
    d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
    return d;
}

DateTime DateTime::addDays(int days) const {
    DateTime d = fromDays(daysSinceEpoch() + days);
    d.hour = hour;
    d.minute = minute;
    d.second = second;
    return d;
}

DateTime DateTime::addSeconds(std::int64_t seconds) const {
    std::int64_t total = daysSinceEpoch() * 86400 + hour * 3600 + minute * 60 + second + seconds;
    // Rounds down below zero too, so rest stays within 0 to 86399: a total of -1 gives day -1 at
    // 23:59:59.
    std::int64_t days = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
    std::int64_t rest = total - days * 86400;
    DateTime d = fromDays(days);
    d.hour = static_cast<int>(rest / 3600);
    d.minute = static_cast<int>(rest / 60 % 60);
    d.second = static_cast<int>(rest % 60);
    return d;
}

std::string DateTime::str() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                  second);
    return buf;
}

bool DateTime::parse(const std::string& text, DateTime& out) {
    DateTime d;
    char tail = 0;
    int n = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &d.year, &d.month, &d.day, &d.hour,
                        &d.minute, &d.second, &tail);
    // Six fields are a date with its time, three a date alone; a character after the seconds makes
    // seven and is refused.
    if (n != 6 && n != 3) return false;
    if (n == 3) d.hour = d.minute = d.second = 0;
    if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1 ||
        d.day > daysInMonth(d.year, d.month) || d.hour < 0 || d.hour > 23 || d.minute < 0 ||
        d.minute > 59 || d.second < 0 || d.second > 59)
        return false;
    // Written only once the checks have passed, so a refused text leaves out unchanged.
    out = d;
    return true;
}

}  // namespace kv
