// Sharing a finished day as text, and the invitation.
#include <algorithm>

#include "Scripts/Player.h"
#include "Scripts/Settings.h"
#include "state/Counters.h"
#include "state/Keys.h"
#include "state/Language.h"

namespace kv {

std::string Player::resultText() {
    konec = true;
    bool darkTheme = store().getInt(keys::dark, 0) != 0;
    const std::string grey = darkTheme ? "\u2B1B" : "\u2B1C";
    bool cz = czech();
    std::string n = std::to_string(slovo);
    std::string tries =
        gameOver
            ? std::to_string(std::clamp(counters::minusOne(store().getInt(keys::tryRow, 0)), 1, 6))
            : "X";
    std::string text =
        cz ? "Kvelmo č." + n + ". [" + tries + "/6]" : "Tilvex " + n + " [" + tries + "/6]";
    text += "\n\n";
    for (std::size_t r = 0; r < 6; ++r) {
        for (std::size_t i = 0; i < 5; ++i) {
            const Mark m = board_.markOf(static_cast<int>(r) + 1, i, theme_.look());
            if (m == Mark::Absent)
                text += grey;
            else if (m == Mark::Present)
                text += "\U0001F7E8";
            else if (m == Mark::Correct)
                text += "\U0001F7E9";
            else if (gameOver)
                konec = false;
        }
        if (!gameOver || konec) text += "\n";
    }
    if (cz)
        text += "#Kvelmo #den" + n + "\nKvelmo\n" + std::string(settings::storeShortLink) +
                " (Google Play)";
    else
        text += "Guess today's word\n";
    return text;
}

void Player::ShareGame() {
    std::string text = resultText();
    ctx_.platform.share.shareText(text);
    ctx_.platform.share.copyToClipboard(text);
}

void Player::ShareLinkGame() {
    if (language::czechOrSlovak(ctx_.platform.device.language()))
        ctx_.platform.share.shareText("Česká slovní hra Kvelmo\n" +
                                      std::string(settings::storeShortLink) + " (Google Play)");
    else
        ctx_.platform.share.shareText(settings::storeListingUrl);
}

}  // namespace kv
