// The end of a game: the day's result, the statistics once per day, the end-of-game panel.
#include "Scripts/Player.h"
#include "state/Counters.h"
#include "state/Keys.h"

namespace kv {

// A win is counted only while the day has no stored result, a loss only while pouzejednou is 0.
// Both are written further down, after these checks, so a second call for the same day adds
// nothing to the statistics.
void Player::GameOver(bool win) {
    setShown(shareObj, true);
    setShown(disKey, true);
    SettingsStore& s = store();
    if (win) {
        if (s.getInt(dayResultKey(), 0) == 0) {
            // Whatever the store holds, counters saturate rather than wrap.
            int row = s.getInt(keys::tryRow, 0);
            // tryRow already points past the winning row: a win on the third guess leaves 4 here
            // and raises score(3). The range 2 to 7 thus covers rows 1 to 6.
            if (row >= 2 && row <= 7)
                s.setInt(keys::score(row - 1),
                         counters::plusOne(s.getInt(keys::score(row - 1), 0)));
            s.setFloat(keys::playedGames, counters::countPlusOne(s.getFloat(keys::playedGames, 0)));
            s.setFloat(keys::winGames, counters::countPlusOne(s.getFloat(keys::winGames, 0)));
            s.setInt(keys::maxScore, counters::plusOne(s.getInt(keys::maxScore, 0)));
            // Compared after the streak has grown, so a record set by this win is kept at once.
            if (s.getInt(keys::maxStreak, 0) < s.getInt(keys::maxScore, 0))
                s.setInt(keys::maxStreak, s.getInt(keys::maxScore, 0));
            s.setInt(keys::showRate, counters::plusOne(s.getInt(keys::showRate, 0)));
            // Fires only on the win that brings the counter to exactly 3, and at 1.6 seconds it
            // follows the end panel, which is due at 1.3.
            if (s.getInt(keys::showRate, 0) == 3) ctx_.scheduler.invoke("OpenRate", 1.6);
        }
    } else if (s.getInt(keys::pouzejednou, 0) == 0) {
        s.setFloat(keys::playedGames, counters::countPlusOne(s.getFloat(keys::playedGames, 0)));
        // The best streak must be saved before the running one is zeroed below.
        if (s.getInt(keys::maxStreak, 0) < s.getInt(keys::maxScore, 0))
            s.setInt(keys::maxStreak, s.getInt(keys::maxScore, 0));
        s.setInt(keys::maxScore, 0);
    }
    s.setInt(keys::pouzejednou, 1);
    gameOver = win;
    log().info(win ? "Win" : "Lose");
    setText(rightWord, s.getText(keys::wordle, ""));
    setColor(rightWord, win ? colorGreen : colorRed);
    if (czech())
        setText(loseText, win ? "Super, jen tak dál!" : "Nevadí, vyjde to příště.");
    else
        setText(loseText, win ? "Great, keep it up!" : "Never mind, it'll come out next time.");
    s.setInt(dayResultKey(), win ? 1 : 2);
    // Dropping a pending call first leaves one opening, timed from now.
    ctx_.scheduler.cancelInvoke("ShowGameOver");
    ctx_.scheduler.invoke("ShowGameOver", 1.3);
}

// Copies the tile colours before the panel is shown. It is run by name from the scheduler and
// directly by Share.
void Player::ShowGameOver() {
    GetColorPanel();
    setShown(GameOverPanelBack, true);
    setShown(GameOverPanel, true);
    GameOverPanel->fire("open");
}

void Player::Share() {
    ShowGameOver();
}

void Player::CloseGameOver() {
    setShown(GameOverPanelBack, false);
    setShown(GameOverPanel, false);
}

void Player::VypnoutKonec() {
    ctx_.scheduler.cancelInvoke("ShowGameOver");
}

void Player::GetColorPanel() {
    // A scored tile passes on the colour it shows; a blank one the theme's empty cell.
    const Color darkEmpty = Color::bytes(30, 30, 30, 255);
    for (std::size_t i = 0; i < 5; ++i) {
        for (std::size_t n = 0; n < 6; ++n) {
            Object* tile = panel[n][i];
            const auto mark = tileMarks_.find(tile);
            Color c = colorOf(tile);
            // A tile with no entry counts as blank, like one marked None. Under a theme other than
            // Dark or Light a blank tile keeps the colour it shows.
            if (mark == tileMarks_.end() || mark->second.mark == Mark::None) {
                if (look_.theme == palette::Theme::Dark) c = darkEmpty;
                if (look_.theme == palette::Theme::Light) c = colorGray2;
            }
            setColor(afterPanel[n][i], c);
        }
    }
}

}  // namespace kv
