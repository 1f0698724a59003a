#pragma once
// The daily screen's countdown to the next word (timer, cas) and the day label under the board
// (textDay), with the same countdown on the end panel (timerGameOver). It runs on frame time
// and is set again from the clock every few seconds (DostatCas), so a slow frame never leaves
// it behind for long.
#include <string>

#include "ui/Context.h"

namespace kv {

class Countdown {
  public:
    explicit Countdown(Fields fields);

    // The seconds left until local midnight at `now`.
    void setFrom(const DateTime& now);
    // A frame of `seconds` has passed: the text follows.
    void advance(double seconds);
    // Past midnight on frame time alone: the clock has to be asked again.
    bool runOut() const { return left_ < 0; }
    double secondsLeft() const { return left_; }
    const std::string& text() const { return text_; }  // HH:MM:SS

    // "WORD 12 / next: HH:MM:SS", in the game's language.
    void showDayLabel(int day, bool czech);
    void showOnEndPanel() { setText(endPanel_, text_); }

  private:
    Object* dayLabel_ = nullptr;
    Object* endPanel_ = nullptr;
    double left_ = 0;
    std::string text_;
};

}  // namespace kv
