// The end of a game: the day's result, the statistics once per day, the end-of-game panel.
#include "Scripts/Player.h"
#include "state/Counters.h"
#include "state/Keys.h"

namespace kv {

void Player::GameOver(bool win) {
    setShown(shareObj, true);
    setShown(disKey, true);
    SettingsStore& s = store();
    if (win) {
        if (s.getInt(dayResultKey(), 0) == 0) {
            // Whatever the store holds, counters saturate rather than wrap.
            int row = s.getInt(keys::tryRow, 0);
            if (row >= 2 && row <= 7)
                s.setInt(keys::score(row - 1),
                         counters::plusOne(s.getInt(keys::score(row - 1), 0)));
            s.setFloat(keys::playedGames, counters::countPlusOne(s.getFloat(keys::playedGames, 0)));
            s.setFloat(keys::winGames, counters::countPlusOne(s.getFloat(keys::winGames, 0)));
            s.setInt(keys::maxScore, counters::plusOne(s.getInt(keys::maxScore, 0)));
            if (s.getInt(keys::maxStreak, 0) < s.getInt(keys::maxScore, 0))
                s.setInt(keys::maxStreak, s.getInt(keys::maxScore, 0));
            s.setInt(keys::showRate, counters::plusOne(s.getInt(keys::showRate, 0)));
            if (s.getInt(keys::showRate, 0) == 3) ctx_.scheduler.invoke("OpenRate", 1.6);
        }
    } else if (s.getInt(keys::pouzejednou, 0) == 0) {
        s.setFloat(keys::playedGames, counters::countPlusOne(s.getFloat(keys::playedGames, 0)));
        if (s.getInt(keys::maxStreak, 0) < s.getInt(keys::maxScore, 0))
            s.setInt(keys::maxStreak, s.getInt(keys::maxScore, 0));
        s.setInt(keys::maxScore, 0);
    }
    s.setInt(keys::pouzejednou, 1);
    gameOver = win;
    log().info(win ? "Win" : "Lose");
    setText(rightWord, s.getText(keys::wordle, ""));
    setColor(rightWord, win ? theme_.correct() : theme_.lost());
    if (czech())
        setText(loseText, win ? "Super, jen tak dál!" : "Nevadí, vyjde to příště.");
    else
        setText(loseText, win ? "Great, keep it up!" : "Never mind, it'll come out next time.");
    s.setInt(dayResultKey(), win ? 1 : 2);
    ctx_.scheduler.cancelInvoke("ShowGameOver");
    ctx_.scheduler.invoke("ShowGameOver", 1.3);
}

void Player::ShowGameOver() {
    GetColorPanel();
    panels_.showEnd();
}

void Player::Share() {
    ShowGameOver();
}

void Player::CloseGameOver() {
    panels_.closeEnd();
}

void Player::VypnoutKonec() {
    ctx_.scheduler.cancelInvoke("ShowGameOver");
}

void Player::GetColorPanel() {
    // A scored tile passes on the colour it shows; a blank one the theme's empty cell.
    board_.copyToEndPanel(theme_.look(), Theme::lightBlank, Theme::darkBlank);
}

}  // namespace kv
