// Sharing a finished day as text, and the invitation.
#include "Scripts/Player.h"
#include "Scripts/Settings.h"
#include "state/Keys.h"
#include "state/Language.h"

namespace kv {

std::string Player::resultText() {
    return end_.resultText(board_, theme_.look(), slovo, store().getInt(keys::tryRow, 0),
                           store().getInt(keys::dark, 0) != 0, czech());
}

// The text is built once, so the share sheet and the clipboard get the same result.
void Player::ShareGame() {
    std::string text = resultText();
    ctx_.platform.share.shareText(text);
    ctx_.platform.share.copyToClipboard(text);
}

// The device's language picks the message: Czech and Slovak devices get a Czech line with the
// short link, others the bare listing address. Unlike ShareGame, nothing goes to the clipboard.
void Player::ShareLinkGame() {
    if (language::czechOrSlovak(ctx_.platform.device.language()))
        ctx_.platform.share.shareText("Česká slovní hra Kvelmo\n" +
                                      std::string(settings::storeShortLink) + " (Google Play)");
    else
        ctx_.platform.share.shareText(settings::storeListingUrl);
}

}  // namespace kv
