// Moving a player's progress to another device: the code of this one, with its link and (on
// the desktop) the link's QR code, and taking another device's code after saying what changes.
#include "Scripts/Player.h"
#include "Scripts/Settings.h"
#include "platform/Qr.h"
#include "state/Keys.h"
#include "state/Progress.h"
#include "state/Screens.h"
#include "state/Utf8.h"
#include "ui/Edit.h"

namespace kv {

namespace {

// Groups of eight, so the code wraps and can be read out; reading skips the spaces.
std::string spaced(const std::string& code) {
    std::string out;
    for (std::size_t i = 0; i < code.size(); i += 8)
        out.append(i ? " " : "").append(code.substr(i, 8));
    return out;
}

std::string linkOf(const std::string& code) {
    return std::string(settings::webGameUrl) + "#p=" + code;
}

}  // namespace

const progress::Words& Player::progressWords() {
    Resources& res = ctx_.platform.resources;
    for (std::size_t lang = 0; lang < 2; ++lang) {
        if (!progressWords_[lang].empty()) continue;
        try {
            const bool cz = lang == 0;
            progressWords_[lang] = progress::Lists(res.readText(cz ? czAll : enAll),
                                                   res.readText(cz ? czDaily : enDaily));
        } catch (const ResourceError&) {
        }
    }
    return progressWords_;
}

std::string Player::progressCode() {
    const int today = dayNumber(ctx_.platform.clock.now(), slovo);
    return progress::encode(progress::read(store(), std::max(today, slovo)), progressWords());
}

void Player::OpenProgress() {
    if (isShown(field("menuPanel"))) panels_.closeMenu();
    const bool cz = czech();
    const std::string code = progressCode();
    const QrCode qr = qrCode(linkOf(code));
    Object* qrBox = field("progressQr");
    if (qrBox && qrBox->image) {
        qrBox->image->side = qr.side;
        qrBox->image->modules = qr.modules;
    }
    setShown(qrBox, qr.side > 0);
    setShown(field("progressCode"), qr.side == 0);
    setText(field("progressCode"), spaced(code));
    const std::string length = std::to_string(code.size());
    setText(field("progressTitle"), cz ? "PŘENÉST POSTUP" : "MOVE MY PROGRESS");
    if (qr.side > 0)
        setText(field("progressInfo"),
                cz ? "Naskenujte kód telefonem, nebo na druhém zařízení otevřete odkaz či vložte "
                     "kód (" +
                         length + " znaků)."
                   : "Scan this with your phone, or on your other device open the link or paste "
                     "the code (" +
                         length + " characters).");
    else
        setText(field("progressInfo"), cz ? "Na druhém zařízení otevřete odkaz, nebo tam vložte "
                                            "tento kód."
                                          : "Open the link on your other device, or paste this "
                                            "code there.");
    setText(field("progressCopyText"), cz ? "KOPÍROVAT KÓD" : "COPY CODE");
    setText(field("progressLinkText"), cz ? "KOPÍROVAT ODKAZ" : "COPY LINK");
    setText(field("progressPasteText"), cz ? "VLOŽIT KÓD" : "PASTE A CODE");
    setText(field("progressTakeText"), cz ? "PŘEVZÍT" : "TAKE IT");
    setText(field("progressKeepText"), cz ? "ZRUŠIT" : "CANCEL");
    setShown(field("progressCopy"), true);
    setShown(field("progressLink"), true);
    setShown(field("progressPaste"), ctx_.platform.share.canPaste());
    setShown(field("progressTake"), false);
    setShown(field("progressKeep"), false);
    offeredProgress_.clear();
    setShown(field("progressPanel"), true);
    setShown(field("GameOverPanelBack"), true);
    field("progressPanel")->fire("open");
}

void Player::CloseProgress() {
    offeredProgress_.clear();
    setShown(field("progressPanel"), false);
    setShown(field("GameOverPanelBack"), false);
}

void Player::CopyProgressCode() {
    ctx_.platform.share.copyToClipboard(progressCode());
}

void Player::CopyProgressLink() {
    ctx_.platform.share.copyToClipboard(linkOf(progressCode()));
}

void Player::PasteProgress() {
    ShareSheet& share = ctx_.platform.share;
    if (!share.pastesLater()) return askProgress(share.pasteText());
    setText(field("progressInfo"), czech() ? "Čtu schránku…" : "Reading the clipboard…");
    share.pasteLater();
}

void Player::ProgressPasteRefused() {
    setText(field("progressInfo"),
            czech() ? "Prohlížeč hře nedovolil číst schránku. Povolte to, nebo na tomto zařízení "
                      "otevřete odkaz z druhého."
                    : "The browser did not let the game read the clipboard. Allow it, or open the "
                      "link from your other device here.");
}

void Player::ProgressFromLink() {
    const std::string code = store().getText(keys::progressIn, "");
    store().deleteKey(keys::progressIn);
    askProgress(code);
}

void Player::askProgress(const std::string& text) {
    // A pasted link carries the code after "#p=".
    const auto at = text.find("#p=");
    const std::string code = at == std::string::npos ? text : text.substr(at + 3);
    if (!isShown(field("progressPanel"))) OpenProgress();
    const bool cz = czech();
    const auto taken = progress::decode(code, progressWords());
    if (!taken.snapshot) {
        setText(field("progressInfo"), progress::message(taken.refusal, cz));
        return;
    }
    const int today = dayNumber(ctx_.platform.clock.now(), slovo);
    const auto here = progress::read(store(), std::max(today, slovo));
    const auto c = progress::change(here, progress::merge(here, *taken.snapshot));
    const std::string days = std::to_string(c.daysGained), played = std::to_string(c.played),
                      won = std::to_string(c.won), streak = std::to_string(c.streak);
    setText(field("progressInfo"),
            cz ? "Převzít postup z tohoto kódu?" : "Take the progress this code brings?");
    setText(field("progressCode"), cz ? "Přibude dní: " + days + "\n\nOdehráno: " + played +
                                            "\nVýher: " + won + "\nSérie: " + streak
                                      : "Days gained: " + days + "\n\nPlayed: " + played +
                                            "\nWon: " + won + "\nStreak: " + streak);
    offeredProgress_ = code;
    // What changes, in place of this device's own code, which would read as the one taken.
    for (const char* own : {"progressQr", "progressCopy", "progressLink"})
        setShown(field(own), false);
    setShown(field("progressCode"), true);
    setShown(field("progressPaste"), false);
    setShown(field("progressTake"), true);
    setShown(field("progressKeep"), true);
}

void Player::TakeProgress() {
    const auto taken = progress::decode(offeredProgress_, progressWords());
    if (!taken.snapshot) return CloseProgress();
    const int today = dayNumber(ctx_.platform.clock.now(), slovo);
    const auto here = progress::read(store(), std::max(today, slovo));
    progress::write(store(), here, progress::merge(here, *taken.snapshot));
    offeredProgress_.clear();
    // The day on screen, the theme and the language are read again from the store.
    ctx_.platform.navigator.loadScreen(screens::daily);
}

void Player::KeepProgress() {
    OpenProgress();
}

}  // namespace kv
