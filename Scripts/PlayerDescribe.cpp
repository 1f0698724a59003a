// The daily screen as assistive technology reads it: the board's cells, the keys with their
// marks, the header's and the panels' buttons by name, and what is announced.
#include <cmath>

#include "Scripts/Calendar.h"
#include "Scripts/Names.h"
#include "Scripts/Player.h"
#include "state/Keys.h"
#include "ui/Describe.h"

namespace kv {

namespace {

// The menu's switches: the label beside each and the key it stores.
struct Toggle {
    // Matched against the button's onClick. The label is the name of a child of the button's
    // parent, whose text becomes the spoken name, and the key holds 1 when the switch is on.
    const char* operation;
    const char* label;
    std::string_view key;
};
constexpr Toggle kToggles[] = {
    {"DarkMode", "DarkLabel", keys::dark},
    {"Barvoslepost", "ContrastLabel", keys::b},
    {"ReduceMotion", "MotionLabel", keys::reduceMotion},
    {"HighContrast", "HighLabel", keys::highContrast},
};

// A countdown is read to the minute: its seconds would change what is told every second, and
// a screen reader reads it when asked, not as it ticks.
void toTheMinute(std::string& text) {
    // Only a tail shaped like ":12:33" is cut, so "next: 05:12:33" becomes "next: 05:12" and other
    // text stays as it is. The length test comes first because the indexes are unsigned and would
    // wrap on a short text.
    const std::size_t n = text.size();
    auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    if (n >= 8 && digit(n - 1) && digit(n - 2) && text[n - 3] == ':' && digit(n - 4) &&
        digit(n - 5) && text[n - 6] == ':')
        text.resize(n - 3);
}

// Gives a pointer into the static table, or null when the operation is not a menu switch;
// describe() uses that null to go on to its next case.
const Toggle* toggleOf(const std::string& op) {
    for (const Toggle& t : kToggles)
        if (op == t.operation) return &t;
    return nullptr;
}

// n counts from 1: the English table is indexed by n - 1, so 1 gives "1st letter".
std::string ordinal(int n, bool cz) {
    static const char* const en[] = {"1st", "2nd", "3rd", "4th", "5th"};
    if (cz) return std::to_string(n) + ". písmeno";
    return std::string(en[(n - 1) % 5]) + " letter";
}

// A null object or one without text gives an empty string, so callers can pass the result of a
// lookup unchecked.
std::string textOf(const Object* o) {
    if (!o) return "";
    const Text* t = const_cast<Object*>(o)->firstText();
    return t ? t->value : "";
}

// Nothing played gives 0 rather than a division by zero. Otherwise the share is rounded to the
// nearest whole: 7 of 9 is 77.8 and reads as 78.
std::string percent(float part, float whole, bool cz) {
    const long p = whole > 0 ? std::lround(100.0 * part / whole) : 0;
    return std::to_string(p) + (cz ? " %" : "%");
}

}  // namespace

std::string Player::statsLine() const {
    const bool cz = czech();
    SettingsStore& s = store();
    const float played = s.getFloat(keys::playedGames, 0), won = s.getFloat(keys::winGames, 0);
    // The counters are stored as floats. A value that is not finite, not above zero, or a billion
    // or more reads as 0, which keeps lround within its range.
    const auto whole = [](float v) {
        return std::to_string(std::isfinite(v) && v > 0 && v < 1e9f ? std::lround(v) : 0L);
    };
    // Despite its name, maxScore is the running streak: GameOver raises it on a counted win and
    // zeroes it on a counted loss. maxStreak is the best one.
    const std::string streak = std::to_string(s.getInt(keys::maxScore, 0));
    const std::string best = std::to_string(s.getInt(keys::maxStreak, 0));
    if (cz)
        return "Odehráno " + whole(played) + ", výher " + percent(won, played, true) + ", série " +
               streak + ", nejdelší série " + best;
    return "Played " + whole(played) + ", won " + percent(won, played, false) + ", streak " +
           streak + ", best streak " + best;
}

// Works on a list that already holds the screen's items: names and marks come first, then each
// button's role and state. With a dialog in front it adds at most a status line and stops;
// otherwise the board goes in before the keys and a status line at the end.
void Player::describe(Description& shown) const {
    const bool cz = czech();
    shown.language = cz ? "cs" : "en";
    shown.title = cz ? "Kvelmo" : "Tilvex";
    const palette::Look now = theme_.look();
    names::byOperation(shown, cz);
    names::keys(shown, cz, [&](const Object* key) { return board_.keyMarkOf(key, now); });
    for (Described& d : shown.items) {
        if (!d.object || !d.object->button) continue;
        const std::string& op = d.object->button->onClick;
        // These buttons keep what the two naming calls above gave them.
        if (op == "OnClick") {
            continue;
        } else if (const Toggle* t = toggleOf(op)) {
            d.role = Described::Role::Switch;
            if (d.object->parent) d.name = textOf(d.object->parent->child(t->label));
            d.pressed = store().getInt(t->key, 0) == 1;
        } else if (op == "SetCZ" || op == "SetEN") {
            // Both language buttons get a pressed state, and exactly one of them is true.
            d.pressed = (op == "SetCZ") == cz;
        } else if (const Calendar* cell = d.object->script<Calendar>()) {
            // A day of the calendar: its number and word, and how it went, as its colours say.
            d.group = 3;
            // A word whose object is hidden on the cell is left out of the name, so the reader
            // hears no more than the screen shows.
            const std::string dayWord = cell->textslovo && cell->textslovo->activeInHierarchy()
                                            ? textOf(cell->textslovo)
                                            : "";
            d.name = (cz ? "Den " : "Day ") + d.name + (dayWord.empty() ? "" : ", " + dayWord);
            if (cell->day > 0) {
                // The stored result decides first. Without a 1 or 2 there, a stored first row is
                // what tells a day in progress from an untouched one.
                const int result = store().getInt(dayResultKeyOf(cell->day), 0);
                const bool begun = !store().getText(dayRowKeyOf(1, cell->day), "").empty();
                d.state = result == 1   ? (cz ? "vyhráno" : "won")
                          : result == 2 ? (cz ? "prohráno" : "lost")
                          : begun       ? (cz ? "rozehráno" : "in progress")
                                        : "";
            }
        } else if (d.object->parent && d.object->parent->grid) {
            d.group = 3;
        }
    }
    // Runs after the loop above because that loop may still replace names.
    for (Described& d : shown.items)
        if (d.role == Described::Role::Text) toTheMinute(d.name);
    // Behind an open panel the board is not there to read.
    if (!shown.items.empty() && shown.items[0].role == Described::Role::Dialog) {
        const Object* calendar = field("Calendar");
        const Object* endPanel = field("GameOverPanel");
        if (calendar && calendar->activeInHierarchy())
            shown.items[0].name = cz ? "Kalendář" : "Calendar";
        if (endPanel && endPanel->activeInHierarchy()) {
            Described st;
            st.role = Described::Role::Status;
            std::string line = textOf(endPanel->child("Title"));
            const std::string answer = textOf(field("rightWord"));
            if (!answer.empty())
                line += (line.empty() ? "" : ". ") + std::string(cz ? "Slovo: " : "The word: ") +
                        answer;
            const std::string more = textOf(field("loseText"));
            if (!more.empty()) line += ". " + more;
            line += ". " + statsLine();
            st.name = line;
            shown.items.push_back(std::move(st));
        }
        return;
    }
    // Built apart and inserted in one go. The first two entries are the day label and the grid,
    // then come six rows, each followed by its cells.
    std::vector<Described> board(2);
    board[0].role = Described::Role::Text;
    const Object* textDay = field("textDay");
    board[0].name = textOf(textDay);
    // showDayLabel puts the countdown on a second line; here the label becomes a single line.
    for (char& c : board[0].name)
        if (c == '\n') c = ' ';
    // The label is not in shown.items yet when the names there are shortened, so it needs its own
    // call.
    toTheMinute(board[0].name);
    if (textDay) board[0].rect = textDay->world;
    board[1].role = Described::Role::Grid;
    board[1].name = cz ? "Hrací plocha" : "Board";
    std::string lastRow;
    for (int r = 0; r < 6; ++r) {
        Described line;
        line.role = Described::Role::Row;
        line.name = cz ? std::to_string(r + 1) + ". řádek" : "Row " + std::to_string(r + 1);
        if (const Object* row = board_.rowObject(r + 1)) line.rect = row->world;
        board.push_back(std::move(line));
        int scored = 0;
        std::string result;
        for (int c = 0; c < 5; ++c) {
            const Board::Row& tiles = board_.tiles(r + 1);
            const Board::Row& letters = board_.letters(r + 1);
            const auto i = static_cast<std::size_t>(c);
            Object* tile = i < tiles.size() ? tiles[i] : nullptr;
            if (!tile) continue;
            const std::string letter = i < letters.size() ? textOf(letters[i]) : "";
            // Rows count from 1 for the board and columns from 0, while the row and column told to
            // the reader both count from 0.
            const Mark m = board_.markOf(r + 1, i, now);
            Described d;
            d.role = Described::Role::Cell;
            d.group = 2;
            d.row = r;
            d.column = c;
            d.rect = tile->world;
            d.name = ordinal(c + 1, cz) + ", " +
                     (letter.empty() ? std::string(cz ? "prázdné" : "empty") : letter);
            d.state = letter.empty() ? "" : names::mark(m, cz);
            if (!d.state.empty()) d.name += ", " + d.state;
            // A cell counts as scored only with both a letter and a mark, so a row still being
            // typed does not reach five.
            if (m != Mark::None && !letter.empty()) {
                ++scored;
                result += (result.empty() ? "" : ", ") + letter + " " + names::mark(m, cz);
            }
            board.push_back(std::move(d));
        }
        // Later rows overwrite earlier ones, so this ends as the lowest row with all five cells
        // scored, and stays empty before the first.
        if (scored == 5)
            lastRow =
                (cz ? std::to_string(r + 1) + ". řádek: " : "Row " + std::to_string(r + 1) + ": ") +
                result;
    }
    // The board is read before the keys.
    auto at = shown.items.begin();
    // Stops at the first item of group 1; if there is none, the board goes to the end.
    while (at != shown.items.end() && at->group != 1)
        ++at;
    shown.items.insert(at, board.begin(), board.end());
    Described st;
    st.role = Described::Role::Status;
    // For the first 1.5 seconds of its animation the notice takes the status line. After that the
    // last scored row comes back.
    const bool notice = neni && neni->animator && !neni->animator->playing.empty() &&
                        ctx_.screen.time - neni->animator->startedAt < 1.5;
    st.name = notice ? textOf(neni->child("Text")) : lastRow;
    shown.items.push_back(std::move(st));
}

}  // namespace kv
