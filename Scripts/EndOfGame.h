#pragma once
// The end of a daily game: the statistics it counts (once a day), the answer and a word for
// the player on the end panel (rightWord, loseText), the share button (shareObj) and the
// result text a share sends.
#include <optional>
#include <string>
#include <string_view>

#include "Scripts/Board.h"
#include "ui/Context.h"

namespace kv {

class EndOfGame {
  public:
    explicit EndOfGame(Fields fields);

    // Counts a won or lost day into the statistics unless `dayResult` (or, for a loss,
    // "pouzejednou") says it was counted already, and marks the day finished. True when the
    // rating card is due.
    bool count(SettingsStore& store, bool win, const std::string& dayResult);
    // The answer in the colour of a win or a loss, and a word for the player.
    void tell(bool win, const std::string& answer, const Color& colour, bool czech);
    void showShare(bool shown) { setShown(share_, shown); }

    // "Kvelmo č.12. [3/6]" and the grid of marks the board shows, in the game's language.
    std::string resultText(const Board& board, palette::Look look, int day, int tryRow,
                           bool darkTheme, bool czech);

    // gameOver (the last game ended in a win), konec (the last result text had every row
    // of a finished game), for the driver.
    std::optional<std::string> plainField(std::string_view name) const;

  private:
    Object* answer_ = nullptr;   // rightWord
    Object* message_ = nullptr;  // loseText
    Object* share_ = nullptr;    // shareObj
    bool won_ = false;           // gameOver
    bool complete_ = true;       // konec
};

}  // namespace kv
