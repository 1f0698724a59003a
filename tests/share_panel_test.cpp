// The desktop's stand-in for a share sheet: the text shows in a panel over the game that copies
// it on request and takes every tap while it is open.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstdlib>

#include "platform/desktop/SharePanel.h"
#include "platform/paint/Painter.h"

namespace kv {
namespace {

Object* find(Screen& s, const std::string& name) {
    Object* found = nullptr;
    s.forEach([&](Object& o) {
        if (!found && o.name == name) found = &o;
    });
    return found;
}

void tapOn(SharePanel& p, const std::string& name) {
    Object* o = find(p.screen(), name);
    ASSERT_NE(o, nullptr) << name;
    p.tap(o->world.x + o->world.w / 2, o->world.y + o->world.h / 2);
}

// The colour of the drawn frame at a point inside `name`, offset in pixels from its top left.
std::array<int, 3> pixelIn(const Painter& p, SharePanel& panel, const std::string& name, int dx,
                           int dy) {
    Object* o = find(panel.screen(), name);
    int x = static_cast<int>(o->world.x) + dx, y = static_cast<int>(o->world.y) + dy;
    const auto* px = p.frame().pixels.data() + (y * p.frame().width + x) * 4;
    return {px[0], px[1], px[2]};
}

TEST(SharePanel, ShowsTheTextAndCopiesItOnRequest) {
    std::vector<std::string> copied, opened;
    SharePanel panel(
        KVELMO_SOURCE_DIR "/layouts/share_sheet.json",
        [&](std::string_view t) { copied.emplace_back(t); },
        [&](std::string_view a) { opened.emplace_back(a); });
    EXPECT_FALSE(panel.shown());
    EXPECT_FALSE(panel.tap(10, 10));  // closed, it takes nothing

    const std::string text =
        "Tilvex 1 [1/6]\n\n\U0001F7E9\U0001F7E9\U0001F7E9\U0001F7E9\U0001F7E9\n";
    panel.shareText(text);
    EXPECT_TRUE(panel.shown());
    EXPECT_TRUE(copied.empty());  // the game copies a result itself; an invitation is not copied
    // Header and footer as text; the grid line as five green squares.
    Object* body = find(panel.screen(), "Body");
    ASSERT_EQ(body->children.size(), 4u);  // header, empty line, grid row, empty last line
    EXPECT_EQ(body->children[0]->text->value, "Tilvex 1 [1/6]");
    ASSERT_EQ(body->children[2]->children.size(), 5u);
    EXPECT_TRUE(
        body->children[2]->children[4]->image->color.sameBytes(Color::bytes(43, 140, 87, 255)));

    panel.layout(480, 900);
    EXPECT_TRUE(panel.tap(5, 5));  // the backdrop takes it; nothing else happens
    EXPECT_TRUE(panel.shown());
    Object* label = find(panel.screen(), "T");
    tapOn(panel, "Copy");
    EXPECT_EQ(copied, (std::vector<std::string>{text}));
    // The button says it copied for a moment, and is ready again after it.
    panel.screen().time += 0.5;
    panel.layout(480, 900);
    EXPECT_EQ(label->text->value, "COPIED");
    panel.screen().time += 1.5;
    panel.layout(480, 900);
    EXPECT_EQ(label->text->value, "COPY");
    panel.setLanguage(true);
    tapOn(panel, "Copy");
    EXPECT_EQ(label->text->value, "ZKOPÍROVÁNO");

    tapOn(panel, "Close");
    EXPECT_FALSE(panel.shown());
    panel.shareText("again");
    EXPECT_EQ(label->text->value, "KOPÍROVAT");  // the label starts afresh
    panel.open("https://example.org/");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/"}));
}

// Drawn over the game in the game's theme; every square of the grid stands out from the panel.
TEST(SharePanel, FollowsTheThemeWithEverySquareVisible) {
    const std::string grid = "\u2B1B\u2B1C\U0001F7E8\U0001F7E9\u2B1B";
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        SharePanel panel(
            KVELMO_SOURCE_DIR "/layouts/share_sheet.json", [](std::string_view) {},
            [](std::string_view) {});
        panel.setDark(dark);
        panel.shareText("Tilvex 1 [5/6]\n\n" + grid + "\n");
        panel.layout(480, 900);
        Screen game;
        game.root = std::make_unique<Object>();
        game.root->cameraBackground = Color::bytes(50, 63, 75, 255);
        Painter painter;
        painter.paint(game, 480, 900);
        panel.screen().time += 1;  // past the opening animation
        painter.paintOver(panel.screen());
        auto bg = pixelIn(painter, panel, "Background", 20, 80);
        EXPECT_EQ(bg[0], dark ? 40 : 245);
        Object* row = find(panel.screen(), "Body")->children[2].get();
        ASSERT_EQ(row->children.size(), 5u);
        for (const auto& sq : row->children) {
            int x = static_cast<int>(sq->world.x + sq->world.w / 2);
            int y = static_cast<int>(sq->world.y + sq->world.h / 2);
            const auto* p = painter.frame().pixels.data() + (y * painter.frame().width + x) * 4;
            int diff = std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]);
            EXPECT_GT(diff, 120) << sq->world.x;
        }
        // The header is in the theme's ink.
        EXPECT_TRUE(find(panel.screen(), "Body")
                        ->children[0]
                        ->text->color.sameBytes(dark ? Color::bytes(255, 255, 255, 255)
                                                     : Color::bytes(0, 0, 0, 255)));
    }
}

}  // namespace
}  // namespace kv
