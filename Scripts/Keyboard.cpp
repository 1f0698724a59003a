/*
 * Passes the name of a pressed key object to the current screen's controller: to Menu on the menu
 * screen, and to a KeyTaker anywhere else.
 */
#include "Scripts/Keyboard.h"

#include "Scripts/KeyTaker.h"
#include "Scripts/Menu.h"
#include "state/Screens.h"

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
    // Without an object tagged Player the press goes no further than key.
    if (!player) return;
    Controller* c = ctx_.screen.controller;
    if (ctx_.platform.navigator.currentScreen() == screens::menu) {
        if (auto* m = dynamic_cast<Menu*>(c)) m->Keyboard(key);
        return;
    }
    // A controller that takes no keys fails the cast, and the press is ignored.
    if (auto* t = dynamic_cast<KeyTaker*>(c)) t->SetLetter(key);
}

}  // namespace kv
