#include "Scripts/Keyboard.h"

#include "Scripts/Player.h"

namespace kv {

void Keyboard::Start() {
    player = ctx_.screen.findWithTag("Player");
}

bool Keyboard::call(std::string_view operation) {
    if (operation != "OnClick") return false;
    OnClick();
    return true;
}

void Keyboard::OnClick() {
    key = object->name;
    if (!player) return;
    Controller* c = ctx_.screen.controller;
    if (ctx_.platform.navigator.currentScreen() == 0) {
        // The menu screen's code entry takes the keys there; it arrives with the menu.
        return;
    }
    if (auto* p = dynamic_cast<Player*>(c)) p->SetLetter(key);
}

}  // namespace kv
