// The menu's reduce-motion switch: stored, and shown as the theme and the language show the
// switches beside it.
#include "Scripts/Player.h"
#include "state/Keys.h"

namespace kv {

void Player::ReduceMotion() {
    store().setInt(keys::reduceMotion, store().getInt(keys::reduceMotion, 0) == 1 ? 0 : 1);
    syncAccess();
}

void Player::syncAccess() {
    // Each frame: only what differs is set, so an idle screen stays undrawn.
    Object* button = field("motionButton");
    Object* label = field("motionText");
    const std::string& sprite =
        store().getInt(keys::reduceMotion, 0) == 1 ? darkSprite : lightSprite;
    if (button && button->image && button->image->sprite != sprite) setSprite(button, sprite);
    if (button && button->image && contrasButton && contrasButton->image &&
        !button->image->color.sameBytes(contrasButton->image->color))
        setColor(button, contrasButton->image->color);
    const Object* beside = field("kontrast");
    if (label && label->text && beside && beside->text) {
        const char* words = czech() ? "Méně pohybu" : "Reduce motion";
        if (label->text->value != words) setText(label, words);
        if (!label->text->color.sameBytes(beside->text->color))
            setColor(label, beside->text->color);
    }
}

}  // namespace kv
