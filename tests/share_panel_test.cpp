// The desktop's stand-in for a share sheet: the text goes to the clipboard and shows in a
// panel over the game that copies it again and takes every tap while it is open.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/desktop/Painter.h"
#include "platform/desktop/SharePanel.h"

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

TEST(SharePanel, SharesToTheClipboardShowsTheTextAndCopiesAgain) {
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
    EXPECT_EQ(copied, (std::vector<std::string>{text}));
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
    tapOn(panel, "Copy");
    EXPECT_EQ(copied.size(), 2u);
    EXPECT_EQ(find(panel.screen(), "T")->text->value, "COPIED");

    // Drawn over the game: the panel's light background at its centre.
    Screen game;
    game.root = std::make_unique<Object>();
    game.root->cameraBackground = Color::bytes(50, 63, 75, 255);
    Painter painter;
    painter.paint(game, 480, 900);
    panel.screen().time += 1;  // past the opening animation
    painter.paintOver(panel.screen());
    auto* px = static_cast<const std::uint8_t*>(painter.frame()->pixels);
    Object* bg = find(panel.screen(), "Background");
    int x = static_cast<int>(bg->world.x + 20), y = static_cast<int>(bg->world.y + 80);
    const std::uint8_t* p = px + y * painter.frame()->pitch + x * 4;
    EXPECT_EQ(p[0], 245);
    EXPECT_EQ(p[1], 245);

    tapOn(panel, "Close");
    EXPECT_FALSE(panel.shown());
    panel.shareText("again");
    EXPECT_EQ(find(panel.screen(), "T")->text->value, "COPY");  // the label starts afresh
    panel.open("https://example.org/");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/"}));
}

}  // namespace
}  // namespace kv
