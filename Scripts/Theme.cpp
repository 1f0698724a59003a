/*
 * Paints the screen's elements for the dark or the light theme and answers which colours are in
 * play. The constructor flattens two tables of field names into elements_, and useDark or useLight
 * then repaints that list in one pass. look_ and ink_ are the shared state: the theme switches and
 * applyScheme write them, and the colour getters and plainField read them. applyScheme repaints no
 * element, so the help's grey example follows a changed palette only at the next useDark or
 * useLight.
 */
#include "Scripts/Theme.h"

#include "state/Keys.h"

namespace kv {

namespace {

const Color kWhite = Color::bytes(255, 255, 255, 255);
const Color kBlack = Color::bytes(0, 0, 0, 255);

struct Themed {
    std::vector<const char*> fields;
    Color dark, light;
};

// Each row gives the dark colour first, then the light one, for all of its names. Elements are
// painted in table order, so if a name stood in two rows the later row would win.
const std::vector<Themed>& themeTable() {
    static const std::vector<Themed> table = {
        {{"textDay"}, kWhite, kBlack},
        {{"tilePanel"}, Color::bytes(52, 52, 52, 255), Color::bytes(220, 222, 220, 255)},
        {{"tilePanel2"}, Color::bytes(37, 37, 37, 255), Color::bytes(150, 150, 150, 255)},
        {{"gameOverImage"}, Color::bytes(40, 40, 40, 255), kWhite},
        {{"loseText", "gameOverText01", "gameOverText02"},
         Color::bytes(255, 255, 255, 200),
         Color::bytes(0, 0, 0, 200)},
        {{"rightWord", "timerGameOver"}, kWhite, kBlack},
        {{"statPanelImage"}, Color::bytes(40, 40, 40, 255), kWhite},
        {{"text1", "text2", "text3", "text4", "text5", "text6"}, kWhite, kWhite},
        {{"stat1", "stat2", "stat3", "stat4", "stat5", "stat6", "stat7", "stat8", "stat9", "stat10",
          "played", "winPercent", "currentStreak", "MaxStreak", "statLogo", "statExit", "overExit"},
         kWhite,
         kBlack},
        {{"trans"}, Color::bytes(20, 20, 20, 0), Color::bytes(255, 255, 255, 0)},
        {{"statIm", "settingIm", "MenuExit"}, kWhite, kBlack},
        {{"MenuIm"}, Color::bytes(40, 40, 40, 255), kWhite},
        {{"MenuHelp", "menuTextHelp", "menuTextDark", "CalIcon"}, kWhite, kBlack},
        {{"scrollIm"}, Color::bytes(40, 40, 40, 255), kWhite},
        {{"scrollText", "scrollExit"}, kWhite, kBlack},
        {{"nextIm", "beforeIm"}, Color::bytes(255, 255, 255, 200), Color::bytes(0, 0, 0, 200)},
        {{"shareIm", "bookIm", "bookText", "loadingText"}, kWhite, kBlack},
        {{"RateIm", "StarIm1", "StarIm2", "StarIm3", "StarIm4", "StarIm5"},
         Color::bytes(40, 40, 40, 255),
         kWhite},
        {{"StartText1", "StartText2", "StarExit", "kontrast", "InviteText", "InviteIm", "CalNext",
          "CalPrev"},
         kWhite,
         kBlack},
    };
    return table;
}

// Our own texts and faces, not in the table above: texts take the figures' colours (white in
// the dark theme, black in the light), faces the panels' so those texts stay readable.
const std::vector<Themed>& ownTable() {
    static const std::vector<Themed> table = {
        {{"helpTitle", "helpExamples", "privacyText", "introText", "distributionText", "menuTitle",
          "menuArrow", "menuArrow2", "menuTextChallenge", "bgText", "VaskaFixText", "SypkaFixText",
          "hardText", "progressText", "progressArrow", "progressTitle", "progressInfo",
          "progressCode", "progressExit"},
         kWhite,
         kBlack},
        {{"progressIm"}, Color::bytes(40, 40, 40, 255), kWhite},
        {{"VaskaFixIm", "SypkaFixIm"}, Color::bytes(40, 40, 40, 255), kWhite},
        {{"inviteBtn"}, Color::bytes(80, 80, 80, 255), Color::bytes(220, 222, 220, 255)},
    };
    return table;
}

// Brings a stored number into the range 1 to 3: 2 and 3 stay, while 0 (the default when nothing is
// stored) or 7 becomes 1.
int variantOf(int d) {
    return d == 2 || d == 3 ? d : 1;
}

// Falls back to the first colour just as variantOf falls back to 1, so callers may pass the stored
// number as it is.
Color darkBackground(int variant) {
    if (variant == 2) return Color::bytes(81, 60, 87, 255);
    if (variant == 3) return Color::bytes(53, 84, 78, 255);
    return Color::bytes(50, 63, 75, 255);
}

}  // namespace

Theme::Theme(Fields f) {
    darkSprite_ = f.layout().text("darkSprite");
    lightSprite_ = f.layout().text("lightSprite");
    camera_ = f.one("cam");
    darkBox_ = f.one("darkBox");
    darkButton_ = f.one("darkButton");
    schemeButton_ = f.one("contrasButton");
    logo_ = f.one("logoText");
    for (const auto* table : {&themeTable(), &ownTable()})
        for (const auto& row : *table)
            for (const char* name : row.fields)
                elements_.push_back({f.one(name), row.dark, row.light});
    // Kept out of elements_ because its colour comes from the palette and look_, not from a fixed
    // dark and light pair.
    help3_ = f.one("help3");
    // The order matters: showVariant takes the swatch at index v to stand for variant v + 1.
    for (int v = 1; v <= 3; ++v)
        swatches_.push_back(f.one("darkSel" + std::to_string(v)));
}

Color Theme::emptyBoard(bool dark) {
    return dark ? Color::bytes(40, 40, 40, 255) : kWhite;
}

// look_.theme must already be set when this runs, since the grey example is taken from look_ and
// not from the argument.
void Theme::colourElements(bool dark) {
    for (const Element& e : elements_)
        setColor(e.object, dark ? e.dark : e.light);
    // The help's grey example is the grey of the theme's tiles.
    setColor(help3_, palette::of(Mark::Absent, look_));
}

// Leaves look_, ink_ and the listed elements alone; those change in useDark and useLight.
void Theme::dress(bool dark, Board& board, const Color& lightLogo) {
    setSprite(darkButton_, dark ? darkSprite_ : lightSprite_);
    setColor(logo_, dark ? kWhite : lightLogo);
    board.paintEmpty(emptyBoard(dark));
}

void Theme::useDark(const SettingsStore& store, Board& board) {
    const int variant = store.getInt(keys::d, 0);
    setCameraBackground(camera_, darkBackground(variant));
    setShown(darkBox_, true);
    showVariant(variant);
    // Set before colourElements and plainKeys, which both depend on the new theme.
    look_.theme = palette::Theme::Dark;
    ink_ = kWhite;
    colourElements(true);
    board.plainKeys(look_.theme);
}

void Theme::useLight(Board& board) {
    setCameraBackground(camera_, kWhite);
    // Hidden even while the menu around it is closed, so it never shows in the light theme.
    setShown(darkBox_, false);
    // As in useDark, the theme is switched before anything is coloured from it.
    look_.theme = palette::Theme::Light;
    ink_ = kBlack;
    colourElements(false);
    board.plainKeys(look_.theme);
}

// Sets the dark background without checking the theme, so it belongs to the dark theme only. With
// variant 0, variantOf gives 1, so the swatch at index 0 is shown and the other two are hidden.
void Theme::showVariant(int variant) {
    setCameraBackground(camera_, darkBackground(variant));
    for (std::size_t v = 0; v < swatches_.size(); ++v)
        setShown(swatches_[v], static_cast<int>(v) + 1 == variantOf(variant));
}

void Theme::applyScheme(const SettingsStore& store) {
    const bool blind = store.getInt(keys::b, 0) != 0;
    setSprite(schemeButton_, blind ? darkSprite_ : lightSprite_);
    look_.scheme = blind ? palette::Scheme::ColourBlind : palette::Scheme::Normal;
    // Only a stored 1 turns this on, whereas any number but 0 turns on the colour-blind palette
    // above.
    look_.highContrast = store.getInt(keys::highContrast, 0) == 1;
}

// The mark colours are worked out from look_ at each call, so they follow applyScheme at once; the
// ink changes only with the theme. An unknown name gives nullopt.
std::optional<std::string> Theme::plainField(std::string_view name) const {
    if (name == "colorGreen") return palette::of(Mark::Correct, look_).str();
    if (name == "colorYellow") return palette::of(Mark::Present, look_).str();
    if (name == "colorGray") return palette::of(Mark::Absent, look_).str();
    if (name == "colorBlack") return ink_.str();
    return std::nullopt;
}

}  // namespace kv
