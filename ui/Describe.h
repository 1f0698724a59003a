#pragma once
// What the screen shows, told as assistive technology is told it: each shown button, the
// cells of a grid, the open panel and the notices, with names and states in the game's
// language. The web page mirrors it over the canvas; the keyboard's focus moves through it.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/Screen.h"

namespace kv {

struct Described {
    // A grid holds rows, a row the cells that follow it.
    enum class Role : std::uint8_t { Button, Switch, Cell, Dialog, Text, Status, Grid, Row };
    Role role = Role::Button;
    std::string name;
    // What a sighted player reads off its colour or look, in the game's language ("correct").
    std::string state;
    bool pressed = false;      // a lit switch, the language in play, a chosen star
    bool disabled = false;     // shown but not taking presses
    Rect rect;                 // in screen pixels
    Object* object = nullptr;  // what a press of it taps; null for cells and texts
    // Where arrows move: a group (a keyboard, the board, the calendar grid) and a row and
    // column in it; group 0 is no group.
    int group = 0, row = 0, column = 0;
    bool operator==(const Described& o) const {
        return role == o.role && name == o.name && state == o.state && pressed == o.pressed &&
               disabled == o.disabled && object == o.object && group == o.group && row == o.row &&
               column == o.column && rect.x == o.rect.x && rect.y == o.rect.y &&
               rect.w == o.rect.w && rect.h == o.rect.h;
    }
};

struct Description {
    std::string language = "en";   // a BCP 47 tag: cs, en
    std::string title;             // the page's title
    std::vector<Described> items;  // in reading order
    bool operator==(const Description&) const = default;
    // One line an item, tab-separated: role, name, state, flags, x,y,w,h, group:row:column.
    std::string lines() const;
};

const char* roleName(Described::Role r);
// Appends the item's line as Description::lines writes it, its line break included.
void appendLine(const Described& d, std::string& out);

// The shown buttons that a tap at their centre would reach (so nothing behind an open panel),
// in draw order, named by their own text; an open panel (the parent of a shown Close or OK
// button) comes first as a dialog with its title and texts. The controller then names and
// adds what it knows (Controller::describe).
Description describeScreen(const Screen& screen);

}  // namespace kv
