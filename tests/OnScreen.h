#pragma once
// What the shape tests of every screen check of a laid-out screen.
#include <gtest/gtest.h>

#include "ui/Screen.h"

namespace kv::test {

// Every shown object lies inside the w x h screen (half a pixel of rounding allowed).
inline void expectShownOnScreen(const Screen& screen, float w, float h) {
    screen.forEach([&](Object& o) {
        if (!o.activeInHierarchy()) return;
        const Rect& r = o.world;
        EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= w + 0.5f && r.y + r.h <= h + 0.5f)
            << o.name << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    });
}

}  // namespace kv::test
