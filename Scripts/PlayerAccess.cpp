// The menu's reduce-motion and high-contrast switches: stored, and shown as the theme and the
// language show the switches beside them; in the high-contrast look the tiles and keys carry
// the pattern of their mark.
#include "Scripts/Player.h"
#include "state/Keys.h"

namespace kv {

namespace {

const char* patternName(palette::Pattern p) {
    switch (p) {
        case palette::Pattern::Dot:
            return "dot";
        case palette::Pattern::Stripe:
            return "stripe";
        case palette::Pattern::None:
            break;
    }
    return "";
}

// Sets only what differs, so an idle screen stays undrawn.
void showPattern(Object* o, palette::Pattern p, const Object* letter) {
    if (!o || !o->image) return;
    const char* name = patternName(p);
    Color ink = Color::bytes(255, 255, 255, 255);
    if (const Text* t = letter ? const_cast<Object*>(letter)->firstText() : nullptr) ink = t->color;
    ink.a = 1;
    if (o->image->pattern == name && o->image->patternColor.sameBytes(ink)) return;
    o->image->pattern = name;
    o->image->patternColor = ink;
    if (o->screen) o->screen->dirty = true;
}

}  // namespace

void Player::ReduceMotion() {
    store().setInt(keys::reduceMotion, store().getInt(keys::reduceMotion, 0) == 1 ? 0 : 1);
    syncAccess();
}

void Player::HighContrast() {
    store().setInt(keys::highContrast, store().getInt(keys::highContrast, 0) == 1 ? 0 : 1);
    // As the colour-blind palette does: the marks are painted again in the new look.
    applyPalette();
    ReloadColors();
    ctx_.scheduler.cancelInvoke("ShowGameOver");
    syncAccess();
}

void Player::syncAccess() {
    const bool cz = czech();
    const Object* beside = field("kontrast");
    struct Switch {
        const char* button;
        const char* label;
        std::string_view key;
        const char* czech;
        const char* english;
    };
    static constexpr Switch kSwitches[] = {
        {"motionButton", "motionText", keys::reduceMotion, "Méně pohybu", "Reduce motion"},
        {"highButton", "highText", keys::highContrast, "Vysoký kontrast", "High contrast"},
    };
    for (const Switch& s : kSwitches) {
        Object* button = field(s.button);
        Object* label = field(s.label);
        const std::string& sprite = store().getInt(s.key, 0) == 1 ? darkSprite : lightSprite;
        if (button && button->image && button->image->sprite != sprite) setSprite(button, sprite);
        if (button && button->image && contrasButton && contrasButton->image &&
            !button->image->color.sameBytes(contrasButton->image->color))
            setColor(button, contrasButton->image->color);
        if (label && label->text && beside && beside->text) {
            const char* words = cz ? s.czech : s.english;
            if (label->text->value != words) setText(label, words);
            if (!label->text->color.sameBytes(beside->text->color))
                setColor(label, beside->text->color);
        }
    }
    // Outside the high-contrast look there is nothing to draw, once what it drew is cleared.
    if (!look_.highContrast && !patternsShown_) return;
    patternsShown_ = look_.highContrast;
    for (std::size_t r = 0; r < panel.size(); ++r)
        for (std::size_t c = 0; c < panel[r].size() && c < word[r].size(); ++c) {
            Object* tile = panel[r][c];
            const auto it = tileMarks_.find(tile);
            const Mark m = it == tileMarks_.end() ? Mark::None : it->second.in(look_);
            showPattern(tile, palette::patternOf(m, look_), word[r][c]);
        }
    for (Object* key : keyboard) {
        const Mark m = keyMarks_.markOf(key, look_);
        // A ruled-out key's letter is dimmed to say so; here its stripe says it, and the
        // letter keeps its full contrast.
        if (look_.highContrast && m != Mark::None && key && key->image) {
            Text* t = key->firstText();
            const Color ink = palette::letterOn(key->image->color, colorWhite);
            if (t && !t->color.sameBytes(ink)) setTextColor(key, ink);
        }
        showPattern(key, palette::patternOf(m, look_), key);
    }
}

}  // namespace kv
