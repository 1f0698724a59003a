// Pointer input: what stays put taps on release, what moves drags the scroll view under it or
// nothing, and the wheel scrolls the view under the mouse.
#include "app/Gesture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace kv {
namespace {

// Places a new child of `parent` at rectangle r of the parent's units (y down).
Object* box(Object& parent, Rect r, const char* name) {
    auto o = std::make_unique<Object>();
    o->name = name;
    o->anchor = {0, 0, 0, 0};
    o->size = {r.w, r.h};
    o->position = {r.x + r.w / 2, -(r.y + r.h / 2)};
    o->image = Image{};
    return parent.addChild(std::move(o));
}

// A 400 x 800 pixel screen: a list of ten 100-unit rows in a 300-unit view 100 units from the
// top (it scrolls 700 units), a bar drawn over the view's top 50 units, and a plain area beside.
struct Fixture {
    Screen screen;
    Object* view = nullptr;
    Object* bar = nullptr;
    float w = 400, h = 800;

    explicit Fixture(float pixelsPerUnit = 1) {
        screen.root = std::make_unique<Object>();
        screen.root->screen = &screen;
        if (pixelsPerUnit != 1)
            screen.root->scaler = Scaler{{w / pixelsPerUnit, h / pixelsPerUnit}};
        view = box(*screen.root, {0, 100, 200, 300}, "view");
        view->scroll = ScrollView{};
        for (int i = 0; i < 10; ++i) {
            Object* row = box(*view, {0, 100.0f * static_cast<float>(i), 200, 100}, "row");
            row->button = Button{true, "Row"};
        }
        bar = box(*screen.root, {0, 100, 200, 50}, "bar");
        layout();
    }
    void layout() { layoutScreen(screen, w, h); }
    float offset() const { return view->scroll->offset; }
};

const Gesture::Pointer mouse{-1, 0}, finger{7, 1}, finger2{7, 2};

TEST(Gesture, WhatAViewScrollsOutOfSightTakesNoTap) {
    // The view shows rows 0 to 2 (100 to 400 px); row 3 lies below it, where nothing is drawn.
    Fixture f;
    EXPECT_EQ(f.screen.buttonAt(100, 250), f.view->child(std::size_t{1}));
    EXPECT_EQ(f.screen.buttonAt(100, 450), nullptr);
    f.view->scroll->offset = 100;
    f.layout();
    EXPECT_EQ(f.screen.buttonAt(100, 450), nullptr);
    EXPECT_EQ(f.screen.buttonAt(100, 250), f.view->child(std::size_t{2}));
}

TEST(Gesture, APressThatStaysWithinTheSlopTapsOnRelease) {
    Fixture f;
    Gesture g(10);
    EXPECT_TRUE(g.press(mouse, 100, 200));
    EXPECT_FALSE(g.move(&f.screen, mouse, 106, 207));  // 9.2 px away
    EXPECT_TRUE(g.release(mouse));
    EXPECT_EQ(g.pressX(), 100);
    EXPECT_EQ(g.pressY(), 200);
    EXPECT_EQ(f.offset(), 0);
    // Released once: a second release (or one of a pointer never pressed) taps nothing.
    EXPECT_FALSE(g.release(mouse));
    EXPECT_FALSE(g.release(finger));
}

TEST(Gesture, ADragBeyondTheSlopScrollsByThePointersMovementInTheViewsUnits) {
    for (float ppu : {1.0f, 2.0f}) {
        SCOPED_TRACE(ppu);
        Fixture f(ppu);
        Gesture g(10);
        g.press(finger, 100 * ppu, 200 * ppu);
        // The first move past the slop already carries the content with it.
        EXPECT_TRUE(g.move(&f.screen, finger, 100 * ppu, 180 * ppu));
        EXPECT_FLOAT_EQ(f.offset(), 20);
        EXPECT_TRUE(f.screen.dirty);
        f.layout();
        g.move(&f.screen, finger, 103 * ppu, 150 * ppu);
        EXPECT_FLOAT_EQ(f.offset(), 50);
        // Back past where it started: the content comes back down, no further than its top.
        g.move(&f.screen, finger, 100 * ppu, 400 * ppu);
        EXPECT_FLOAT_EQ(f.offset(), 0);
        // Pulled past the top, it moves again as soon as the pointer turns round.
        g.move(&f.screen, finger, 100 * ppu, 390 * ppu);
        EXPECT_FLOAT_EQ(f.offset(), 10);
        // Returning within the slop of the press does not make it a tap again.
        g.move(&f.screen, finger, 100 * ppu, 200 * ppu);
        EXPECT_FALSE(g.release(finger));
    }
}

TEST(Gesture, ADragStopsAtTheEndOfTheContent) {
    Fixture f;
    Gesture g(10);
    g.press(mouse, 100, 290);
    g.move(&f.screen, mouse, 100, -2000);
    EXPECT_FLOAT_EQ(f.offset(), 700);
    // Not a step more, and no redraw asked for.
    f.layout();
    f.screen.dirty = false;
    EXPECT_FALSE(g.move(&f.screen, mouse, 100, -2100));
    EXPECT_FALSE(f.screen.dirty);
    g.move(&f.screen, mouse, 100, -2050);
    EXPECT_FLOAT_EQ(f.offset(), 650);
}

// Presses that move beyond the slop but have nothing to drag: no scroll, and no tap either.
TEST(Gesture, ADragThatCannotScrollIsDropped) {
    struct Case {
        const char* what;
        float x, y;
        bool disable;
    };
    for (const Case& c : {Case{"beside the view", 300, 400, false},
                          Case{"on the bar drawn over the view", 100, 125, false},
                          Case{"on a disabled view", 100, 200, true}}) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.view->scroll->enabled = !c.disable;
        Gesture g(10);
        g.press(mouse, c.x, c.y);
        EXPECT_FALSE(g.move(&f.screen, mouse, c.x, c.y - 60));
        EXPECT_FALSE(g.move(&f.screen, mouse, c.x, c.y - 120));
        EXPECT_EQ(f.offset(), 0);
        EXPECT_FALSE(g.release(mouse));
    }
}

TEST(Gesture, ASecondPointerOrButtonMeansNoTap) {
    Fixture f;
    {
        SCOPED_TRACE("a second finger during a press");
        Gesture g(10);
        EXPECT_TRUE(g.press(finger, 100, 200));
        EXPECT_FALSE(g.press(finger2, 150, 200));
        EXPECT_FALSE(g.release(finger2));
        EXPECT_FALSE(g.release(finger));
    }
    {
        SCOPED_TRACE("another button during a press");
        Gesture g(10);
        g.press(mouse, 100, 200);
        g.interrupt();
        EXPECT_FALSE(g.release(mouse));
    }
    {
        SCOPED_TRACE("a second finger during a drag");
        Gesture g(10);
        g.press(finger, 100, 200);
        g.move(&f.screen, finger, 100, 150);
        g.press(finger2, 100, 250);
        // The second finger neither scrolls nor taps; the first keeps dragging.
        EXPECT_FALSE(g.move(&f.screen, finger2, 100, 100));
        EXPECT_FALSE(g.release(finger2));
        EXPECT_TRUE(g.move(&f.screen, finger, 100, 140));
        EXPECT_FLOAT_EQ(f.offset(), 60);
        EXPECT_FALSE(g.release(finger));
    }
    {
        SCOPED_TRACE("after all is released, a new press taps again");
        Gesture g(10);
        g.press(finger, 100, 200);
        g.press(finger2, 100, 250);
        g.release(finger);
        g.release(finger2);
        g.press(finger2, 100, 250);
        EXPECT_TRUE(g.release(finger2));
    }
}

TEST(Gesture, APressOfTheSamePointerAfterALostReleaseStartsAfresh) {
    Fixture f;
    Gesture g(10);
    g.press(mouse, 100, 200);
    g.move(&f.screen, mouse, 100, 100);
    g.press(mouse, 120, 220);
    EXPECT_TRUE(g.release(mouse));
    EXPECT_EQ(g.pressX(), 120);
    g.press(mouse, 100, 200);
    g.cancel();
    EXPECT_FALSE(g.release(mouse));
}

TEST(Gesture, TheWheelScrollsTheViewUnderThePointerWithinItsContent) {
    Fixture f(2);  // 2 pixels per unit: a 60-pixel step is 30 units
    EXPECT_TRUE(scrollAt(f.screen, 200, 400, 60));
    EXPECT_FLOAT_EQ(f.offset(), 30);
    EXPECT_FALSE(scrollAt(f.screen, 600, 400, 60));  // beside the view
    EXPECT_FALSE(scrollAt(f.screen, 200, 250, 60));  // on the bar over it
    EXPECT_FLOAT_EQ(f.offset(), 30);
    EXPECT_TRUE(scrollAt(f.screen, 200, 400, -1000));
    EXPECT_FLOAT_EQ(f.offset(), 0);
    EXPECT_FALSE(scrollAt(f.screen, 200, 400, -60));  // already at the top
    EXPECT_TRUE(scrollAt(f.screen, 200, 400, 1e6f));
    EXPECT_FLOAT_EQ(f.offset(), 700);
    f.view->scroll->enabled = false;
    EXPECT_FALSE(scrollAt(f.screen, 200, 400, -60));
}

TEST(Gesture, TheInnermostViewUnderThePointerScrolls) {
    Fixture f;
    // A view of its own in the third row, itself holding more than it shows.
    Object* row = f.view->child(2);
    Object* inner = box(*row, {0, 0, 100, 100}, "inner");
    inner->scroll = ScrollView{};
    box(*inner, {0, 0, 100, 400}, "tall");
    f.layout();
    EXPECT_EQ(scrollViewAt(f.screen, 50, 350), inner);
    EXPECT_EQ(scrollViewAt(f.screen, 150, 350), f.view);  // beside it, in the same row
    inner->scroll->enabled = false;
    EXPECT_EQ(scrollViewAt(f.screen, 50, 350), f.view);
    inner->scroll->enabled = true;
    row->setActive(false);
    f.layout();
    EXPECT_EQ(scrollViewAt(f.screen, 50, 350), f.view);
    row->setActive(true);
    // Scrolled partly out of the outer view, the inner one is clipped away above it.
    scrollAt(f.screen, 150, 200, 250);
    f.layout();
    ASSERT_TRUE(inner->world.contains(50, 75));
    EXPECT_EQ(scrollViewAt(f.screen, 50, 75), nullptr);
}

TEST(Gesture, BadNumbersNeitherScrollNorBreakAnything) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Fixture f;
    EXPECT_FALSE(scrollAt(f.screen, 100, 200, nan));
    EXPECT_FALSE(scrollAt(f.screen, 100, 200, inf));
    EXPECT_FALSE(scrollAt(f.screen, nan, nan, 60));
    Gesture g(10);
    g.press(mouse, nan, 200);
    EXPECT_FALSE(g.move(&f.screen, mouse, nan, nan));
    EXPECT_FALSE(g.move(nullptr, mouse, 100, 2000));
    EXPECT_EQ(f.offset(), 0);
    g.release(mouse);
    // A view shrunk to nothing has no units to scroll in; one whose offset was left outside
    // its content comes back within it.
    f.view->scale = {0, 0};
    f.layout();
    EXPECT_FALSE(scrollByPixels(*f.view, 60));
    f.view->scale = {1, 1};
    f.layout();
    f.view->scroll->offset = nan;
    EXPECT_TRUE(scrollByPixels(*f.view, 60));
    EXPECT_FLOAT_EQ(f.offset(), 60);
    EXPECT_EQ(scrollViewAt(Screen{}, 0, 0), nullptr);
}

}  // namespace
}  // namespace kv
