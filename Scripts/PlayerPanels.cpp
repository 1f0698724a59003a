// Panels over the board, and fitting the layout to the screen's shape.
#include <cstdio>

#include "Scripts/Player.h"
#include "Scripts/Settings.h"
#include "state/Keys.h"
#include "state/Language.h"
#include "state/Screens.h"

namespace kv {

void Player::OpenHelp() {
    // The menu has to close first: CloseMenu also hides GameOverPanelBack, which is shown again
    // two lines below.
    if (isShown(menuPanel)) CloseMenu();
    setShown(helpPanel, true);
    setShown(GameOverPanelBack, true);
    // Starts from a default look instead of the current theme's, so the colour-blind setting is
    // the only one read here that changes the examples.
    palette::Look look;
    if (store().getInt(keys::b, 0) == 1) look.scheme = palette::Scheme::ColourBlind;
    // The examples' letters are laid out white.
    const Color white = Color::bytes(255, 255, 255, 255);
    for (auto [example, mark] :
         {std::pair{help1, Mark::Correct}, std::pair{help2, Mark::Present}}) {
        setColor(example, palette::of(mark, look));
        setTextColor(example, palette::letterOn(palette::of(mark, look), white));
    }
}

void Player::CloseHelp() {
    setShown(helpPanel, false);
    setShown(GameOverPanelBack, false);
}

void Player::OpenMenu() {
    setShown(menuPanel, true);
    setShown(GameOverPanelBack, true);
    menuPanel->fire("open");
    // The other panels are hidden directly and not through their own closing methods, since
    // CloseCal would also take away the backdrop the menu has just shown.
    if (isShown(statPanel)) setShown(statPanel, false);
    if (isShown(calendar)) setShown(calendar, false);
}

void Player::CloseMenu() {
    setShown(menuPanel, false);
    setShown(GameOverPanelBack, false);
}

// GameOver schedules this by name, so renaming it means changing the string there too.
void Player::OpenRate() {
    setShown(StarPanel, true);
    StarPanel->fire("open");
    for (Object* o : {menuPanel, statPanel, calendar})
        if (isShown(o)) setShown(o, false);
}

void Player::CloseRate() {
    setShown(StarPanel, false);
}

void Player::Ohodnotit(int stars) {
    // A chosen star shows through: the cover image over it stops drawing.
    for (int i = 1; i <= 5; ++i) {
        Object* cover = field("StarIm" + std::to_string(i));
        if (cover && cover->image) {
            // With 4 stars the covers 1 to 4 stop drawing and cover 5 stays. Each choice sets all
            // five, so a lower one puts covers back.
            cover->image->enabled = i > stars;
            if (cover->screen) cover->screen->dirty = true;
        }
    }
    // Any choice enables the button, but only 4 or 5 stars make RateApp open the rating page; with
    // fewer it just closes the card.
    rate = stars >= 4;
    setInteractable(rateBtn, true);
}

void Player::RateApp() {
    CloseRate();
    if (rate) ctx_.platform.browser.open(settings::ratingPageUrl);
}

// The language buttons and the introduction start the daily screen afresh: it loads the
// chosen language's lists and shows the introduction as at a first start.
void Player::SetCZ() {
    // Both values are stored before the screen is loaded, so the new start finds them.
    store().setInt(keys::vlastni, 1);
    store().setText(keys::jazyk, language::czech);
    ctx_.platform.navigator.loadScreen(screens::daily);
}

void Player::SetEN() {
    store().setInt(keys::vlastni, 1);
    store().setText(keys::jazyk, language::english);
    ctx_.platform.navigator.loadScreen(screens::daily);
}

void Player::GoToMenu() {
    ctx_.platform.navigator.loadScreen(screens::menu);
}

void Player::OpenPrivacy() {
    ctx_.platform.browser.open(settings::privacyPolicyUrl);
}

void Player::GdprOff() {
    store().setInt(keys::firstStart, 0);
    ctx_.platform.navigator.loadScreen(screens::daily);
}
void Player::VaskaClosePanel() {
    setShown(VaskaFix, false);
}
void Player::SypkaClosePanel() {
    setShown(SypkaFix, false);
}

// Turns height over width into a text with two decimals and looks it up in a fixed table. A screen
// 1600 high and 1000 wide gives "1.60", so the reference becomes 610 and the panel's y 10.
void Player::CalcAspect() {
    Device& device = ctx_.platform.device;
    float aspect =
        static_cast<float>(device.screenHeight()) / static_cast<float>(device.screenWidth());
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(aspect));
    std::string text(buf);
    auto dot = text.find('.');
    if (dot != std::string::npos) text.replace(dot, 1, device.decimalSeparator());
    text = text.substr(0, 4);
    log().info(text);

    struct Fit {
        const char* aspect;
        float reference, y;
    };
    static const Fit table[] = {{"1.20", 820, 15}, {"1.25", 820, 30}, {"1.33", 800, 45},
                                {"1.40", 730, 35}, {"1.43", 730, 40}, {"1.44", 730, 45},
                                {"1.52", 700, 45}, {"1.60", 610, 10}, {"1.67", 600, 20},
                                {"1.78", 550, 20}};
    std::string key = text;
    // The table is written with points, so a decimal comma is turned back: "1,60" is looked up as
    // "1.60".
    if (key.size() == 4 && key[1] == ',') key[1] = '.';
    for (const Fit& f : table) {
        // The match is on the exact text: a ratio of 1.61 finds no entry, and the layout stays as
        // it was.
        if (key != f.aspect) continue;
        if (canvasScaler->scaler) canvasScaler->scaler->reference = {f.reference, f.reference};
        PanelAll->position = {0, f.y};
        if (PanelAll->screen) PanelAll->screen->dirty = true;
        return;
    }
}

}  // namespace kv
