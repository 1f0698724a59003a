// The end of a game: the day's result, the statistics once per day, the end-of-game panel.
#include "Scripts/Player.h"
#include "state/Keys.h"

namespace kv {

void Player::GameOver(bool win) {
    end_.showShare(true);
    setShown(disKey, true);
    SettingsStore& s = store();
    if (end_.count(s, win, dayResultKey())) ctx_.scheduler.invoke("OpenRate", 1.6);
    log().info(win ? "Win" : "Lose");
    end_.tell(win, s.getText(keys::wordle, ""), win ? theme_.correct() : theme_.lost(), czech());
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
