/*
 * Changes one property of a screen object at a time and reports the change through the object's
 * changed(). The setters for component fields check the pointers and hand the field to the shared
 * assign template, while those for position, scale, scaler reference and camera background compare
 * and store by themselves. setShown leaves the whole matter to setActive.
 */
#include "ui/Edit.h"

namespace kv {

namespace {
// Writes `value` into `field` and marks the screen when it differs.
template <class T, class V>
void assign(Object& o, T& field, const V& value) {
    // The two types may differ: a text is compared with the string_view directly, so an unchanged
    // one builds no string.
    if (field == value) return;
    field = value;
    o.changed();
}
}  // namespace

void setText(Object* o, std::string_view value) {
    if (o && o->text) assign(*o, o->text->value, value);
}

void setLabel(Object* o, std::string_view value) {
    if (!o) return;
    if (Text* t = o->firstText()) assign(*o, t->value, value);
}

void setColor(Object* o, const Color& c) {
    if (!o) return;
    // The image wins: an object with both keeps its text colour, which setTextColor can reach.
    if (o->image)
        assign(*o, o->image->color, c);
    else if (o->text)
        assign(*o, o->text->color, c);
}

void setTextColor(Object* o, const Color& c) {
    if (!o) return;
    if (Text* t = o->firstText()) assign(*o, t->color, c);
}

// Looks in the same order as setColor, so it reads back what that wrote; with neither image nor
// text it gives a default Color.
Color colorOf(const Object* o) {
    if (!o) return {};
    if (o->image) return o->image->color;
    if (o->text) return o->text->color;
    return {};
}

void setSprite(Object* o, std::string_view sprite) {
    if (o && o->image) assign(*o, o->image->sprite, sprite);
}

void setShown(Object* o, bool shown) {
    if (o) o->setActive(shown);
}

bool isShown(const Object* o) {
    // The object's own flag: darkBox inside a closed menu is still "shown" and must be hidden
    // by the light theme. Only hit-testing and drawing look at the parents.
    return o && o->activeSelf();
}

void setInteractable(Object* o, bool on) {
    if (o && o->button) assign(*o, o->button->interactable, on);
}

void setImageEnabled(Object* o, bool on) {
    if (o && o->image) assign(*o, o->image->enabled, on);
}

void setSliderValue(Object* o, float value) {
    if (o && o->slider) assign(*o, o->slider->value, value);
}

void setCameraBackground(Object* o, const Color& c) {
    if (!o) return;
    if (o->cameraBackground == c) return;
    o->cameraBackground = c;
    o->changed();
}

void setPosition(Object* o, Vec2 position) {
    if (!o || (o->position.x == position.x && o->position.y == position.y)) return;
    o->position = position;
    o->changed();
}

// Has no visible effect while the object is placed wide and its wide block names a reference,
// since layout prefers that one.
void setScalerReference(Object* o, Vec2 reference) {
    if (!o || !o->scaler) return;
    Vec2& now = o->scaler->reference;
    if (now.x == reference.x && now.y == reference.y) return;
    now = reference;
    o->changed();
}

void setScale(Object* o, Vec2 scale) {
    if (!o || (o->scale.x == scale.x && o->scale.y == scale.y)) return;
    o->scale = scale;
    o->changed();
}

void stopAnimation(Object* o) {
    if (!o || !o->animator || o->animator->playing.empty()) return;
    o->animator->playing.clear();
    o->changed();
}

// Stores the offset unclamped; the next layout brings it into 0..maxOffset if scrolling is
// enabled, so 500 with a maxOffset of 300 becomes 300.
void setScrollOffset(Object* o, float offset) {
    if (o && o->scroll) assign(*o, o->scroll->offset, offset);
}

void setScrollEnabled(Object* o, bool on) {
    if (o && o->scroll) assign(*o, o->scroll->enabled, on);
}

}  // namespace kv
