// The daily screen's themes and palettes, as the menu's buttons and the start apply them; the
// looks themselves are Theme's.
#include "Scripts/Player.h"
#include "state/Keys.h"

namespace kv {

void Player::SetDarkMode() {
    const bool dark = store().getInt(keys::dark, 0) == 1;
    // The light logo of a start is a shade lighter than the menu's switch leaves it.
    theme_.dress(dark, board_, Color::bytes(0, 0, 0, 220));
    if (dark)
        useDark();
    else
        useLight();
    store().setInt(keys::dark, dark ? 1 : 0);
}

void Player::DarkMode() {
    const bool dark = store().getInt(keys::dark, 0) == 0;
    theme_.dress(dark, board_, Color::bytes(0, 0, 0, 255));
    if (dark)
        useDark();
    else
        useLight();
    store().setInt(keys::dark, dark ? 1 : 0);
    ReloadColors();
}

void Player::useDark() {
    theme_.useDark(store(), board_);
    ctx_.scheduler.invoke("VypnoutKonec", 0.5);
}

void Player::useLight() {
    theme_.useLight(board_);
    ctx_.scheduler.invoke("VypnoutKonec", 0.5);
}

void Player::DarkCol(int variant) {
    store().setInt(keys::d, variant);
    theme_.showVariant(variant);
}

void Player::Barvoslepost() {
    store().setInt(keys::b, store().getInt(keys::b, 0) != 0 ? 0 : 1);
    theme_.applyScheme(store());
    ReloadColors();
    ctx_.scheduler.cancelInvoke("ShowGameOver");
}

void Player::ResetTail() {
    board_.clearTiles(Theme::emptyBoard(store().getInt(keys::dark, 0) == 1));
}

}  // namespace kv
