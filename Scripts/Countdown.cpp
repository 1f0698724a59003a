#include "Scripts/Countdown.h"

#include <algorithm>

#include "state/Format.h"

namespace kv {

Countdown::Countdown(Fields f) {
    endPanel_ = f.one("timerGameOver");
    dayLabel_ = f.one("textDay");
}

void Countdown::setFrom(const DateTime& now) {
    left_ = 86400 - (3600 * now.hour + 60 * now.minute + now.second);
}

void Countdown::advance(double seconds) {
    left_ -= seconds;
    // A frame that took no time (the one before a screen's first picture) would read a whole
    // day as 00:00:00; every real frame has taken some off already.
    text_ = format::countdown(std::min(left_, 86399.0));
}

void Countdown::showDayLabel(int day, bool cz) {
    setText(dayLabel_, (cz ? "Slovo č." : "WORD ") + std::to_string(day) +
                           (cz ? "\ndalší za: " : "\nnext: ") + text_);
}

}  // namespace kv
