// Panels over the board, and fitting the layout to the screen's shape.
#include <cstdio>

#include "Scripts/Player.h"
#include "state/Keys.h"

namespace kv {

void Player::OpenHelp() {
    if (isShown(menuPanel)) CloseMenu();
    setShown(helpPanel, true);
    setShown(GameOverPanelBack, true);
    bool blind = store().getInt(keys::b, 0) == 1;
    setColor(help1, blind ? Color::bytes(234, 125, 56, 255) : Color::bytes(43, 140, 87, 255));
    setColor(help2, blind ? Color::bytes(146, 189, 250, 255) : Color::bytes(234, 197, 35, 255));
}

void Player::CloseHelp() {
    setShown(helpPanel, false);
    setShown(GameOverPanelBack, false);
}

void Player::OpenMenu() {
    setShown(menuPanel, true);
    setShown(GameOverPanelBack, true);
    menuPanel->fire("open");
    if (isShown(statPanel)) setShown(statPanel, false);
    if (isShown(calendar)) setShown(calendar, false);
}

void Player::CloseMenu() {
    setShown(menuPanel, false);
    setShown(GameOverPanelBack, false);
}

void Player::OpenStats() {
    setShown(statPanel, true);
    setShown(GameOverPanelBack, true);
    statPanel->fire("open");
    if (isShown(calendar)) setShown(calendar, false);
    if (isShown(menuPanel)) setShown(menuPanel, false);
}

void Player::CloseStats() {
    setShown(statPanel, false);
    setShown(GameOverPanelBack, false);
}

void Player::OpenRate() {
    setShown(StarPanel, true);
    StarPanel->fire("open");
    for (Object* o : {menuPanel, statPanel, calendar})
        if (isShown(o)) setShown(o, false);
}

void Player::CloseRate() {
    setShown(StarPanel, false);
}
void Player::VaskaClosePanel() {
    setShown(VaskaFix, false);
}
void Player::SypkaClosePanel() {
    setShown(SypkaFix, false);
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
        if (canvasScaler->scaler) canvasScaler->scaler->reference = {f.reference, f.reference};
        PanelAll->position = {0, f.y};
        if (PanelAll->screen) PanelAll->screen->dirty = true;
        return;
    }
}

}  // namespace kv
