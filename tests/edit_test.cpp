// The setters of ui/Edit.h: a change marks the screen for a redraw, the same value again does
// not (an idle frame stays idle), and an object without the component is left alone.
#include <gtest/gtest.h>

#include <functional>

#include "ui/Edit.h"

namespace kv {
namespace {

// The setter gets only the object, so the screen's flag is reached through it. Each case starts on
// a fresh screen and calls its setter twice with one value: the first call must raise the flag,
// the second must leave it down. A value in the table must therefore differ from what the new
// component starts with, or the first check fails.
TEST(Edit, ASetterMarksTheScreenOnlyWhenTheValueChanges) {
    const Color red = Color::bytes(200, 0, 0, 255);
    struct Case {
        const char* what;
        std::function<void(Object&)> give;  // the component the setter writes
        std::function<void(Object*)> set;
    } cases[] = {
        {"text", [](Object& o) { o.text = Text{}; }, [](Object* o) { setText(o, "A"); }},
        {"label below", [](Object& o) { o.addChild(std::make_unique<Object>())->text = Text{}; },
         [](Object* o) { setLabel(o, "A"); }},
        {"colour", [](Object& o) { o.image = Image{}; }, [&](Object* o) { setColor(o, red); }},
        {"text colour", [](Object& o) { o.text = Text{}; },
         [&](Object* o) { setTextColor(o, red); }},
        {"sprite", [](Object& o) { o.image = Image{}; }, [](Object* o) { setSprite(o, "s"); }},
        {"interactable", [](Object& o) { o.button = Button{}; },
         [](Object* o) { setInteractable(o, false); }},
        {"image enabled", [](Object& o) { o.image = Image{}; },
         [](Object* o) { setImageEnabled(o, false); }},
        {"slider", [](Object& o) { o.slider = Slider{}; },
         [](Object* o) { setSliderValue(o, 0.5f); }},
        {"camera", [](Object&) {}, [&](Object* o) { setCameraBackground(o, red); }},
        {"position", [](Object&) {},
         [](Object* o) {
             setPosition(o, {3, 4});
         }},
        {"scale", [](Object&) {},
         [](Object* o) {
             setScale(o, {0, 0});
         }},
        {"scroll", [](Object& o) { o.scroll = ScrollView{}; },
         [](Object* o) { setScrollOffset(o, 9); }},
        {"reference", [](Object& o) { o.scaler = Scaler{}; },
         [](Object* o) {
             setScalerReference(o, {7, 7});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen screen;
        screen.root = std::make_unique<Object>();
        screen.root->screen = &screen;
        Object& o = *screen.root;
        // The component goes in before the flag is cleared, so adding it, or the child that holds
        // the label, cannot pass for the setter's own mark.
        c.give(o);
        screen.dirty = false;
        c.set(&o);
        EXPECT_TRUE(screen.dirty);
        screen.dirty = false;
        c.set(&o);
        EXPECT_FALSE(screen.dirty);
        // A null object has to be accepted too; there is no result to compare, so the call simply
        // has to return.
        c.set(nullptr);
    }
}

// The root has none of the optional parts, so a setter must neither raise the flag nor create the
// part it would write, which the last check sees by all four optionals still being empty.
TEST(Edit, AnObjectWithoutTheComponentIsLeftAlone) {
    Screen screen;
    screen.root = std::make_unique<Object>();
    Object& bare = *screen.root;
    bare.screen = &screen;
    screen.dirty = false;
    setText(&bare, "A");
    setColor(&bare, Color::bytes(1, 2, 3, 255));
    setSprite(&bare, "s");
    setSliderValue(&bare, 1);
    setScrollOffset(&bare, 1);
    stopAnimation(&bare);
    EXPECT_FALSE(screen.dirty);
    EXPECT_FALSE(bare.text || bare.image || bare.slider || bare.scroll);
}

}  // namespace
}  // namespace kv
