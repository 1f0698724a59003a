/*
 * Closes a daily game in three steps: count updates the stored statistics and remembers whether
 * the game was won, tell fills the end panel, and resultText builds the text to share. resultText
 * takes the outcome from won_, so count has to run first; before that a game reads as lost. The
 * grid comes from the board's marks, which must be asked for in the look the board is painted in.
 */
#include "Scripts/EndOfGame.h"

#include <algorithm>

#include "Scripts/Settings.h"
#include "state/Counters.h"
#include "state/Keys.h"

namespace kv {

EndOfGame::EndOfGame(Fields f) {
    share_ = f.one("shareObj");
    answer_ = f.one("rightWord");
    message_ = f.one("loseText");
}

bool EndOfGame::count(SettingsStore& s, bool win, const std::string& dayResult) {
    bool askForRating = false;
    if (win) {
        // The day's result is only read here. A caller that stores it must do so after this call,
        // or the win would not be counted.
        if (s.getInt(dayResult, 0) == 0) {
            // Whatever the store holds, counters saturate rather than wrap.
            int row = s.getInt(keys::tryRow, 0);
            // The stored row is one past the winning one: a win on row 3 leaves 4 and adds to
            // score(3). Values outside 2 to 7 add to no row, though the game itself still counts.
            if (row >= 2 && row <= 7)
                s.setInt(keys::score(row - 1),
                         counters::plusOne(s.getInt(keys::score(row - 1), 0)));
            s.setFloat(keys::playedGames, counters::countPlusOne(s.getFloat(keys::playedGames, 0)));
            s.setFloat(keys::winGames, counters::countPlusOne(s.getFloat(keys::winGames, 0)));
            s.setInt(keys::maxScore, counters::plusOne(s.getInt(keys::maxScore, 0)));
            // maxScore is the running streak and maxStreak the best one: a streak going from 4 to
            // 5 lifts a best of 4 to 5.
            if (s.getInt(keys::maxStreak, 0) < s.getInt(keys::maxScore, 0))
                s.setInt(keys::maxStreak, s.getInt(keys::maxScore, 0));
            s.setInt(keys::showRate, counters::plusOne(s.getInt(keys::showRate, 0)));
            // An exact match, so the card is asked for when the counter reaches 3 and not on later
            // wins.
            askForRating = s.getInt(keys::showRate, 0) == 3;
        }
    } else if (s.getInt(keys::pouzejednou, 0) == 0) {
        s.setFloat(keys::playedGames, counters::countPlusOne(s.getFloat(keys::playedGames, 0)));
        // The best streak has to be saved before the running one is set to zero below.
        if (s.getInt(keys::maxStreak, 0) < s.getInt(keys::maxScore, 0))
            s.setInt(keys::maxStreak, s.getInt(keys::maxScore, 0));
        s.setInt(keys::maxScore, 0);
    }
    s.setInt(keys::pouzejednou, 1);
    won_ = win;
    return askForRating;
}

void EndOfGame::tell(bool win, const std::string& answer, const Color& colour, bool cz) {
    setText(answer_, answer);
    setColor(answer_, colour);
    if (cz)
        setText(message_, win ? "Super, jen tak dál!" : "Nevadí, vyjde to příště.");
    else
        setText(message_, win ? "Great, keep it up!" : "Never mind, it'll come out next time.");
}

std::string EndOfGame::resultText(const Board& board, palette::Look look, int day, int tryRow,
                                  bool darkTheme, bool cz) {
    complete_ = true;
    const std::string grey = darkTheme ? "\u2B1B" : "\u2B1C";
    std::string n = std::to_string(day);
    // The same one-past row as in count: 4 gives "3", and the clamp keeps the figure within 1 to
    // 6. A loss shows X.
    std::string tries = won_ ? std::to_string(std::clamp(counters::minusOne(tryRow), 1, 6)) : "X";
    std::string text =
        cz ? "Kvelmo č." + n + ". [" + tries + "/6]" : "Tilvex " + n + " [" + tries + "/6]";
    text += "\n\n";
    // After a win, the first tile without a mark clears complete_, and later rows add no line
    // breaks. A win on row 3 gives three lines; a win on row 6 leaves complete_ true. A loss
    // breaks the line after all six rows.
    for (int r = 1; r <= 6; ++r) {
        for (std::size_t i = 0; i < 5; ++i) {
            const Mark m = board.markOf(r, i, look);
            if (m == Mark::Absent)
                text += grey;
            else if (m == Mark::Present)
                text += "\U0001F7E8";
            else if (m == Mark::Correct)
                text += "\U0001F7E9";
            else if (won_)
                complete_ = false;
        }
        if (!won_ || complete_) text += "\n";
    }
    if (cz)
        text += "#Kvelmo #den" + n + "\nKvelmo\n" + std::string(settings::storeShortLink) +
                " (Google Play)";
    else
        text += "Guess today's word\n";
    return text;
}

std::optional<std::string> EndOfGame::plainField(std::string_view name) const {
    if (name == "gameOver") return won_ ? "1" : "0";
    if (name == "konec") return complete_ ? "1" : "0";
    return std::nullopt;
}

}  // namespace kv
