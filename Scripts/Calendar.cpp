#include "Scripts/Calendar.h"

#include <functional>

#include "Scripts/Player.h"
#include "state/Keys.h"
#include "state/Palette.h"

namespace kv {

namespace {

struct CellLook {
    Color main, second;
};

// The tile palette's colours, and darker shades of them for the band.
CellLook won(palette::Look l) {
    return {palette::of(Mark::Correct, l), palette::band(Mark::Correct, l)};
}
CellLook lost() {
    return {palette::lost(palette::Theme::Unthemed), palette::band(Mark::Absent, {})};
}
CellLook playing(palette::Look l) {
    return {palette::of(Mark::Present, l), palette::band(Mark::Present, l)};
}
// On the light state colours a dark number reads far better than a white one.
constexpr Color kInk = Color::bytes(25, 25, 25, 255);

Object* firstTextObject(Object& o) {
    if (o.text) return &o;
    for (auto& ch : o.children)
        if (Object* t = firstTextObject(*ch)) return t;
    return nullptr;
}

}  // namespace

Player* Calendar::game() const {
    return dynamic_cast<Player*>(ctx_.screen.controller);
}

void Calendar::findParts() {
    text = firstTextObject(*object);
    textslovo = object->child("Band") ? object->child("Band")->child("Word") : nullptr;
    im = object->image ? object : nullptr;
    im2 = object->child("Band");
}

void Calendar::Start() {
    findParts();
}

void Calendar::OnEnable() {
    ctx_.scheduler.start(Appear());
}

Routine Calendar::Appear() {
    // The grid fills in the number after making the cell.
    co_await EndOfFrame{};
    if (!text) findParts();
    c = day;
    Player* p = game();
    if (!p || c < 1) co_return;
    const std::string word = p->answerFor(c);
    if (word.empty()) {
        // A day the list has no word for cannot be opened.
        setInteractable(object, false);
        co_return;
    }
    SettingsStore& store = ctx_.platform.store;
    palette::Look colours;
    if (store.getInt(keys::b, 0) == 1) colours.scheme = palette::Scheme::ColourBlind;
    const int result = store.getInt(p->dayResultKeyOf(c), 0);
    std::optional<CellLook> look;
    bool finished = true;
    if (result == 1) {
        look = won(colours);
    } else if (result == 2) {
        look = lost();
    } else if (!store.getText(p->dayRowKeyOf(1, c), "").empty()) {
        look = playing(colours);
        finished = false;
    }
    if (!look) co_return;  // not played: the template's look, or what an earlier run gave it
    setColor(im, look->main);
    setColor(im2, look->second);
    setTextColor(text, kInk);
    if (Object* date = object->child("Date")) setTextColor(date, kInk);
    if (finished) setText(textslovo, word);
}

void Calendar::takeLook(const Object& templ) {
    // Part by part, by name: the cell has grown a heading and its own texts since it was made.
    std::function<void(Object&, const Object&)> copy = [&](Object& o, const Object& t) {
        if (o.image && t.image) setColor(&o, t.image->color);
        if (o.text && t.text) setTextColor(&o, t.text->color);
        for (auto& tc : t.children)
            if (Object* oc = o.child(tc->name)) copy(*oc, *tc);
    };
    copy(*object, templ);
}

bool Calendar::call(std::string_view operation) {
    if (operation != "GoToLevel") return false;
    GoToLevel();
    return true;
}

void Calendar::GoToLevel() {
    Player* p = game();
    const int n = day;
    if (!p || n < 1) return;
    const std::string word = p->answerFor(n);
    if (word.empty()) return;  // no word, no day to open
    p->openDay(n);
    p->CloseCalendar();
    if (Object* logo = ctx_.screen.findWithTag("Logo")) logo->fire("open2");
    // The restore of a finished day schedules its panel: the board shows without it.
    ctx_.scheduler.cancelInvoke("ShowGameOver");
}

Object* Calendar::boundObject(std::string_view field) const {
    Object* band = object->child("Band");
    if (field == "text") return firstTextObject(*object);
    if (field == "textslovo") return band ? band->child("Word") : nullptr;
    if (field == "im") return object->image ? object : nullptr;
    if (field == "im2") return band;
    return object->child(field);  // "Date", "Clock"
}

std::optional<std::string> Calendar::plainField(std::string_view field) const {
    if (field == "c") return std::to_string(c);
    return std::nullopt;
}

}  // namespace kv
