// Moving a player's progress to another device: the code of this one, with its link and (on
// the desktop) the link's QR code, and taking another device's code after saying what changes.
#include <algorithm>
#include <cmath>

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

progress::Snapshot Player::progressHere() {
    const int today = dayNumber(ctx_.platform.clock.now(), slovo);
    return progress::read(store(), std::max(today, slovo));
}

std::string Player::progressCode() {
    return progress::encode(progressHere(), progressWords());
}

namespace {

// The largest QR code whose modules are 3 px or more in the panel of a 480 px wide window
// (the panel's 520 units are 416 px there, four modules of quiet space each side): version 28.
constexpr int kQrLargestSide = 129;

// A long code is shown by its ends: nobody types thousands of letters, and COPY CODE has it.
std::string shownCode(const std::string& code) {
    if (code.size() <= 200) return spaced(code);
    return spaced(code.substr(0, 64)) + " … " + spaced(code.substr(code.size() - 16));
}

void placeTop(Object* o, float x, float y, Vec2 size, std::optional<WidePlacement> wide) {
    if (!o) return;
    o->anchor = {0.5f, 0, 0.5f, 0};
    o->position = {x, -(y + size.y / 2)};
    o->size = size;
    o->wide = std::move(wide);
    o->changed();
}

WidePlacement wideTop(float x, float y, Vec2 size) {
    WidePlacement w;
    w.from = 1;
    w.anchor = {0.5f, 0, 0.5f, 0};
    w.position = {x, -(y + size.y / 2)};
    w.size = size;
    return w;
}

}  // namespace

// The panel's rows stand one under the other, each as tall as what it shows, so the panel has
// no empty room whatever is shown. Where the game is wide (a landscape window, whose panels
// are at most 560 units tall) a QR code stands at the left and the rows beside it, the code's
// text taking the height the QR code leaves.
void Player::fitProgress() {
    Object* panel = field("progressPanel");
    Object* qr = field("progressQr");
    Object* code = field("progressCode");
    if (!panel || !qr || !code) return;
    constexpr float margin = 20, width = 560, inner = 520, wideSide = 500;
    const bool withQr = isShown(qr);
    // The info and the code's text (or what a code will change): as many lines as they take,
    // about 56 letters of 16 units to a line of 520.
    const auto heightOf = [](const Object* o) {
        const std::string text = o && o->text ? o->text->value : "";
        float lines = 0;
        for (std::size_t at = 0; at <= text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            const auto letters = static_cast<float>(utf8::length(text.substr(at, end - at)));
            lines += std::max(1.0f, std::ceil(letters / 56));
            at = end + 1;
        }
        return 22 * lines + 8;
    };
    const float codeHeight = heightOf(code);
    const float infoHeight = std::max(heightOf(field("progressInfo")), 52.0f);
    struct Item {
        Object* o;
        float x, w;
    };
    struct Line {
        std::vector<Item> items;
        float h, gap;
    };
    const auto shown = [&](const char* name, float x, float w, std::vector<Item>& to) {
        Object* o = field(name);
        if (isShown(o)) to.push_back({o, x, w});
    };
    const auto rows = [&](bool wide) {
        std::vector<Line> out;
        out.push_back({{{field("progressTitle"), 0, 360}}, 40, 0});
        out.push_back({{{field("progressInfo"), 0, inner}}, infoHeight, 8});
        if (withQr && !wide)
            out.push_back({{{qr, 0, inner}}, inner, 8});
        else
            out.push_back({{{code, 0, inner}}, codeHeight, 8});
        Line buttons{{}, 48, 14};
        for (const auto& [a, b] : {std::pair{"progressCopy", "progressLink"},
                                   std::pair{"progressTake", "progressKeep"}}) {
            shown(a, -130, 240, buttons.items);
            shown(b, 130, 240, buttons.items);
        }
        if (!buttons.items.empty()) out.push_back(buttons);
        Line paste{{}, 48, 12};
        shown("progressPaste", 0, 240, paste.items);
        if (!paste.items.empty()) out.push_back(paste);
        return out;
    };
    const auto stackHeight = [](const std::vector<Line>& rs) {
        float h = margin * 2;
        for (const Line& r : rs)
            h += r.gap + r.h;
        return h;
    };
    // Each object's place in one arrangement: calls at(object, x, y, size).
    const auto walk = [&](const std::vector<Line>& rs, float shift, float grow, auto&& at) {
        float y = margin;
        for (const Line& r : rs) {
            y += r.gap;
            for (const Item& it : r.items)
                at(it.o, it.x + shift, y, Vec2{it.w, it.o == code ? r.h + grow : r.h});
            y += r.h + (r.items.front().o == code ? grow : 0);
        }
    };
    const std::vector<Line> tall = rows(false);
    for (const Line& r : tall)
        for (const Item& it : r.items)
            it.o->wide.reset();
    walk(tall, 0, 0, [](Object* o, float x, float y, Vec2 size) { placeTop(o, x, y, size, {}); });
    std::optional<WidePlacement> widePanel, wideClose;
    const float tallH = stackHeight(tall);
    if (withQr) {
        const std::vector<Line> beside = rows(true);
        const float wideW = margin + wideSide + margin + inner + margin;
        const float wideH = std::max(stackHeight(beside), margin + wideSide + margin);
        walk(beside, wideW / 2 - margin - inner / 2, wideH - stackHeight(beside),
             [](Object* o, float x, float y, Vec2 size) { o->wide = wideTop(x, y, size); });
        qr->wide = wideTop(-wideW / 2 + margin + wideSide / 2, margin, {wideSide, wideSide});
        widePanel = WidePlacement{};
        widePanel->from = 1;
        widePanel->size = {wideW, wideH};
        wideClose = wideTop(wideW / 2 - 38, 8, {64, 64});
    }
    panel->size = {width, tallH};
    panel->wide = widePanel;
    panel->changed();
    if (Object* close = panel->child("Close"))
        placeTop(close, width / 2 - 38, 8, {64, 64}, wideClose);
}

void Player::OpenProgress() {
    if (isShown(field("menuPanel"))) panels_.closeMenu();
    const bool cz = czech();
    const progress::Snapshot here = progressHere();
    const std::string code = progress::encode(here, progressWords());
    // A QR code a camera reads: the whole link, or where its rows make it too long, the link
    // of the results and streaks alone.
    QrCode qr = qrCode(linkOf(code));
    const bool tooLong = qrAvailable() && (qr.side == 0 || qr.side > kQrLargestSide);
    bool resultsOnly = false;
    if (tooLong) {
        progress::Snapshot results = here;
        for (auto& days : results.days)
            for (auto& d : days)
                if (d.state != 0) d.rows.clear();
        qr = qrCode(linkOf(progress::encode(results, progressWords())));
        resultsOnly = qr.side > 0 && qr.side <= kQrLargestSide;
        if (!resultsOnly) qr = {};
    }
    Object* qrBox = field("progressQr");
    if (qrBox && qrBox->image) {
        qrBox->image->side = qr.side;
        qrBox->image->modules = qr.modules;
        qrBox->changed();
    }
    setShown(qrBox, qr.side > 0);
    setShown(field("progressCode"), true);
    setText(field("progressCode"), shownCode(code));
    const std::string length = std::to_string(code.size());
    setText(field("progressTitle"), cz ? "PŘENÉST POSTUP" : "MOVE MY PROGRESS");
    std::string info;
    if (resultsOnly)
        info = cz ? "QR kód přenese výsledky a série. Hádaná slova se do něj nevejdou: na druhém "
                    "zařízení otevřete odkaz, nebo tam vložte kód (" +
                        length + " znaků)."
                  : "The QR code brings your results and streaks; the guessed words don't fit in "
                    "it: open the link on your other device, or paste the code there (" +
                        length + " characters).";
    else if (qr.side > 0)
        info = cz ? "Naskenujte kód telefonem, nebo na druhém zařízení otevřete odkaz či vložte "
                    "kód (" +
                        length + " znaků)."
                  : "Scan this with your phone, or on your other device open the link or paste "
                    "the code (" +
                        length + " characters).";
    else if (tooLong)
        info = cz ? "Na QR kód je postup příliš dlouhý: na druhém zařízení otevřete odkaz, nebo "
                    "tam vložte kód (" +
                        length + " znaků)."
                  : "Your progress is too long for a QR code: open the link on your other device, "
                    "or paste the code there (" +
                        length + " characters).";
    else
        info = cz ? "Na druhém zařízení otevřete odkaz, nebo tam vložte tento kód (" + length +
                        " znaků)."
                  : "Open the link on your other device, or paste this code there (" + length +
                        " characters).";
    setText(field("progressInfo"), info);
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
    fitProgress();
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
    fitProgress();
    share.pasteLater();
}

void Player::ProgressPasteRefused() {
    setText(field("progressInfo"),
            czech() ? "Prohlížeč hře nedovolil číst schránku. Povolte to, nebo na tomto zařízení "
                      "otevřete odkaz z druhého."
                    : "The browser did not let the game read the clipboard. Allow it, or open the "
                      "link from your other device here.");
    fitProgress();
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
    const auto taken = progress::decode(code, progressWords());
    // A refused code leaves this device's own code on show, not a question about another.
    if (!isShown(field("progressPanel")) || (!taken.snapshot && isShown(field("progressTake"))))
        OpenProgress();
    const bool cz = czech();
    if (!taken.snapshot) {
        setText(field("progressInfo"), progress::message(taken.refusal, cz));
        return fitProgress();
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
    fitProgress();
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
