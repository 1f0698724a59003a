// Panels over the board, and fitting the layout to the screen's shape.
#include <cstdio>

#include "Scripts/Player.h"
#include "Scripts/Settings.h"
#include "state/Keys.h"
#include "state/Language.h"
#include "state/Screens.h"

namespace kv {

void Player::RateApp() {
    panels_.closeRate();
    if (panels_.ratedWell()) ctx_.platform.browser.open(settings::ratingPageUrl);
}

// The language buttons and the introduction start the daily screen afresh: it loads the
// chosen language's lists and shows the introduction as at a first start.
void Player::SetCZ() {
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
    if (key.size() == 4 && key[1] == ',') key[1] = '.';
    for (const Fit& f : table) {
        if (key != f.aspect) continue;
        setScalerReference(canvasScaler, {f.reference, f.reference});
        setPosition(PanelAll, {0, f.y});
        return;
    }
}

}  // namespace kv
