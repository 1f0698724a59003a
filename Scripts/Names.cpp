/*
 * Fills in descriptions of a screen's items with spoken names in Czech or English. byOperation
 * sets the page's language and title and names buttons by the operation they are bound to; keys
 * then handles the board's keys, taking each key's mark from a callback and its wording from mark.
 * The two describe methods at the end apply these to their own screens.
 */
#include "Scripts/Names.h"

#include <string_view>
#include <unordered_map>

#include "Scripts/Menu.h"
#include "Scripts/PlayerWithCode.h"

namespace kv {

namespace {

// One row of the table: operation must equal the button's onClick text exactly, or the button is
// not matched.
struct Named {
    const char* operation;
    const char* czech;
    const char* english;
};

// Buttons that show an icon, or whose text does not say what they do.
constexpr Named kNames[] = {
    {"OpenMenu", "Nabídka", "Menu"},
    {"OpenHelp", "Jak hrát", "How to play"},
    {"Share", "Sdílet výsledek", "Share the result"},
    {"OpenStats", "Statistika", "Statistics"},
    {"OpenCalendar", "Kalendář", "Calendar"},
    {"ToLevelBefore", "Předchozí den", "Previous day"},
    {"ToLevelNext", "Následující den", "Next day"},
    {"CloseGameOver", "Zavřít", "Close"},
    {"CloseStats", "Zavřít", "Close"},
    {"CloseHelp", "Zavřít", "Close"},
    {"CloseMenu", "Zavřít", "Close"},
    {"CloseCalendar", "Zavřít", "Close"},
    {"CloseRate", "Zavřít", "Close"},
    {"ShareGame", "Sdílet výsledek", "Share the result"},
    {"ShareLinkGame", "Pozvat přítele", "Invite a friend"},
    {"DarkCol1", "Tmavé pozadí 1", "Dark background 1"},
    {"DarkCol2", "Tmavé pozadí 2", "Dark background 2"},
    {"DarkCol3", "Tmavé pozadí 3", "Dark background 3"},
    {"Ohodnotit1", "1 hvězdička", "1 star"},
    {"Ohodnotit2", "2 hvězdičky", "2 stars"},
    {"Ohodnotit3", "3 hvězdičky", "3 stars"},
    {"Ohodnotit4", "4 hvězdičky", "4 stars"},
    {"Ohodnotit5", "5 hvězdiček", "5 stars"},
    {"PrevWords", "Předchozí rok", "Previous year"},
    {"DailyWordle", "Denní slovo", "Daily word"},
    {"GoToMenu", "Zpět do nabídky", "Back to the menu"},
    {"NextWords", "Následující rok", "Next year"},
};

// Looked up for every described button of every change: by a map, made once.
const Named* namedFor(std::string_view operation) {
    // The map holds views and pointers into kNames, which lives as long as the program, so neither
    // can dangle.
    static const std::unordered_map<std::string_view, const Named*> byOperation = [] {
        std::unordered_map<std::string_view, const Named*> m;
        // The loop must take each row by reference: the address of a copy would be invalid once
        // the loop moves on.
        for (const Named& n : kNames)
            m.emplace(n.operation, &n);
        return m;
    }();
    // An operation missing from the table gives null, and callers must check for it.
    const auto it = byOperation.find(operation);
    return it == byOperation.end() ? nullptr : it->second;
}

}  // namespace

void names::byOperation(Description& shown, bool czech) {
    shown.language = czech ? "cs" : "en";
    shown.title = czech ? "Kvelmo" : "Tilvex";
    for (Described& d : shown.items) {
        if (!d.object || !d.object->button) continue;
        // A button without a row in the table keeps the name it came with.
        if (const Named* n = namedFor(d.object->button->onClick))
            d.name = czech ? n->czech : n->english;
    }
}

const char* names::mark(Mark m, bool czech) {
    switch (m) {
        case Mark::Correct:
            return czech ? "na správném místě" : "correct";
        case Mark::Present:
            return czech ? "jinde ve slově" : "elsewhere in the word";
        case Mark::Absent:
            return czech ? "není ve slově" : "absent";
        // An unmarked key gets the empty text returned below, so its state says nothing.
        case Mark::None:
            break;
    }
    return "";
}

void names::keys(Description& shown, bool czech, const std::function<Mark(const Object*)>& markOf) {
    for (Described& d : shown.items) {
        // Letter keys, Enter and Backspace share the operation "OnClick", so they are told apart
        // by the object's name; other buttons are left alone.
        if (!d.object || !d.object->button || d.object->button->onClick != "OnClick") continue;
        d.group = 1;
        if (d.object->name == "Enter") d.name = czech ? "Odeslat" : "Enter";
        if (d.object->name == "Backspace") d.name = czech ? "Smazat" : "Backspace";
        d.state = mark(markOf(d.object), czech);
    }
}

// The challenge menu and the challenge game are in Czech whatever language the day is played
// in: a screen reader reads them as Czech.
void Menu::describe(Description& shown) const {
    names::byOperation(shown, true);
}

void PlayerWithCode::describe(Description& shown) const {
    names::byOperation(shown, true);
    // The callback is used only while keys runs, so capturing this is enough. It reads marks under
    // the current look, because a mark is told from the colour shown.
    names::keys(shown, true, [this](const Object* key) { return keyMarks_.markOf(key, look); });
}

}  // namespace kv
