/*
 * Switches the daily screen's fixed texts and keyboards between Czech and English. The constructor
 * looks up the objects once, and show then rewrites them all from a single flag, so it can be
 * called again at each change of language. The texts live in one table, and labels_ holds the
 * object for each of its entries in the same order.
 */
#include "Scripts/LanguageLook.h"

namespace kv {

namespace {

// One text object: the layout field it is bound by and its wording in both languages.
struct Label {
    const char* field;
    const char* czech;
    const char* english;
};
// Constructor and show both walk this table by position, so a new text needs just one new entry
// with both wordings.
const Label kLabels[] = {
    {"logoText", "KVELMO", "TILVEX"},
    {"helpTitle", "JAK HRÁT", "HOW TO PLAY"},
    {"scrollText",
     "Uhodněte slovo dne na šest pokusů.\n\nNapište pětipísmenné slovo a stiskněte "
     "ENTER. Slovo musí být ve slovníku.\n\nPo každém pokusu se políčka obarví podle "
     "toho, jak blízko jste byli. Nové slovo je každý den o půlnoci.",
     "Guess the word of the day in six tries.\n\nType a five-letter word and press "
     "ENTER. The word must be in the dictionary.\n\nAfter each try the tiles change "
     "colour to show how close you were. A new word comes every day at midnight."},
    {"helpExamples",
     "A je ve slově na správném místě.\nB je ve slově, ale na jiném místě.\nC ve slově "
     "není.",
     "A is in the word and in the right place.\nB is in the word but in another "
     "place.\nC is not in the word."},
    {"menuTitle", "NASTAVENÍ", "SETTINGS"},
    {"menuTextChallenge", "Výzva pro přátele", "Challenge a friend"},
    {"menuTextHelp", "Jak hrát", "How to play"},
    {"menuTextDark", "Tmavý režim", "Dark theme"},
    {"kontrast", "Barvy pro barvoslepé", "Colour-blind colours"},
    {"bgText", "Pozadí", "Background"},
    {"privacyText", "Ochrana soukromí", "Privacy"},
    {"introText", "Znovu úvod", "Show intro again"},
    {"statLogo", "STATISTIKY", "STATISTICS"},
    {"stat1", "Odehráno", "Played"},
    {"stat2", "% výher", "Win %"},
    {"stat3", "Série", "Current streak"},
    {"stat4", "Nejlepší série", "Max streak"},
    {"distributionText", "Na kolikátý pokus", "Guess distribution"},
    {"gameOverText01", "Hledané slovo", "The word was"},
    {"gameOverText02", "Další slovo za", "Next word in"},
    {"shareText", "SDÍLET", "SHARE"},
    {"InviteText", "POZVAT", "INVITE"},
    {"StartText1", "Líbí se vám Kvelmo?", "Do you like Tilvex?"},
    {"StartText2", "Ohodnoťte hru", "Rate the game"},
};

}  // namespace

LanguageLook::LanguageLook(Fields f) {
    czechKeys_ = f.one("keyboardCz");
    englishKeys_ = f.one("keyboardEn");
    czechButton_ = f.one("czechButton");
    englishButton_ = f.one("englishButton");
    // One object is pushed for each entry, whatever the lookup gives, because skipping one would
    // shift all later texts onto the wrong objects.
    for (const Label& l : kLabels)
        labels_.push_back(f.one(l.field));
    // The notice's text is a child of the bound object, so it is found separately and stays out of
    // the table.
    if (Object* notice = f.one("neni")) notInList_ = notice->child("Text");
}

void LanguageLook::show(bool cz) {
    // The two keyboards get opposite flags, so one is shown as the other is hidden.
    setShown(czechKeys_, cz);
    setShown(englishKeys_, !cz);
    // The menu's button of the language in play is lit; it reads in both themes.
    const Color chosen = Color::bytes(30, 110, 65, 255), other = Color::bytes(58, 58, 58, 255);
    setColor(czechButton_, cz ? chosen : other);
    setColor(englishButton_, cz ? other : chosen);
    // Index i means the same entry in both lists: 0 is logoText, which gets KVELMO in Czech and
    // TILVEX in English.
    for (std::size_t i = 0; i < labels_.size(); ++i)
        setText(labels_[i], cz ? kLabels[i].czech : kLabels[i].english);
    setText(notInList_, cz ? "Není ve slovníku" : "Not in word list");
}

}  // namespace kv
