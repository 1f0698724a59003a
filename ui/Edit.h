#pragma once
// Changing what an object shows. Each setter takes a null object or one without the component
// as nothing to do, and marks the screen for a redraw only when the value really changes, so
// game code never sets Screen::dirty by hand.
#include <string_view>

#include "ui/Screen.h"

namespace kv {

void setText(Object* o, std::string_view value);   // the object's own text
void setLabel(Object* o, std::string_view value);  // its first text, or one below it (a key's)
void setColor(Object* o, const Color& c);          // the image's colour, or the text's
void setTextColor(Object* o, const Color& c);      // the first text's colour
Color colorOf(const Object* o);
void setSprite(Object* o, std::string_view sprite);
void setShown(Object* o, bool shown);
bool isShown(const Object* o);  // its own flag, whatever its parents
void setInteractable(Object* o, bool on);
// Whether the image draws; the object still takes taps.
void setImageEnabled(Object* o, bool on);
void setSliderValue(Object* o, float value);
void setCameraBackground(Object* o, const Color& c);
void setPosition(Object* o, Vec2 position);
void setScalerReference(Object* o, Vec2 reference);
void setScale(Object* o, Vec2 scale);  // {0, 0} hides the object without closing it
// Back to the object's resting look: whatever animation it was playing stops.
void stopAnimation(Object* o);
void setScrollOffset(Object* o, float offset);
void setScrollEnabled(Object* o, bool on);

}  // namespace kv
