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
    theme_.applyScheme(store());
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
        const std::string& sprite =
            store().getInt(s.key, 0) == 1 ? theme_.onSprite() : theme_.offSprite();
        if (button && button->image && button->image->sprite != sprite) setSprite(button, sprite);
        const Object* scheme = field("contrasButton");
        if (button && button->image && scheme && scheme->image &&
            !button->image->color.sameBytes(scheme->image->color))
            setColor(button, scheme->image->color);
        if (label && label->text && beside && beside->text) {
            const char* words = cz ? s.czech : s.english;
            if (label->text->value != words) setText(label, words);
            if (!label->text->color.sameBytes(beside->text->color))
                setColor(label, beside->text->color);
        }
    }
    // Outside the high-contrast look there is nothing to draw, once what it drew is cleared.
    const palette::Look look = theme_.look();
    if (!look.highContrast && !patternsShown_) return;
    patternsShown_ = look.highContrast;
    for (int r = 1; r <= 6; ++r) {
        const Board::Row& tiles = board_.tiles(r);
        const Board::Row& letters = board_.letters(r);
        for (std::size_t c = 0; c < tiles.size() && c < letters.size(); ++c)
            showPattern(tiles[c], palette::patternOf(board_.markOf(r, c, look), look), letters[c]);
    }
    for (Object* key : board_.keys()) {
        const Mark m = board_.keyMarkOf(key, look);
        // A ruled-out key's letter is dimmed to say so; here its stripe says it, and the
        // letter keeps its full contrast.
        if (look.highContrast && m != Mark::None && key && key->image) {
            Text* t = key->firstText();
            const Color ink =
                palette::letterOn(key->image->color, Color::bytes(255, 255, 255, 255));
            if (t && !t->color.sameBytes(ink)) setTextColor(key, ink);
        }
        showPattern(key, palette::patternOf(m, look), key);
    }
}

}  // namespace kv
