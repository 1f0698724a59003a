// Dark and light themes, the dark background variants and the colour-blind palette.
#include "Scripts/Player.h"
#include "state/Keys.h"

namespace kv {

namespace {

const Color kWhite = Color::bytes(255, 255, 255, 255);
const Color kBlack = Color::bytes(0, 0, 0, 255);

// One row ties a group of bound field names to the pair of colours they share, so a new element
// needs just its name added to the fitting row.
struct Themed {
    std::vector<const char*> fields;
    Color dark, light;
};

// Built on the first call and kept. themeElements walks the rows in order, so a name listed twice
// would end with the colour of the later row. Alpha is part of the colour: "trans" changes its
// shade with the theme but stays fully transparent.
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
          "menuArrow", "menuArrow2", "menuTextChallenge", "bgText", "VaskaFixText", "SypkaFixText"},
         kWhite,
         kBlack},
        {{"VaskaFixIm", "SypkaFixIm"}, Color::bytes(40, 40, 40, 255), kWhite},
        {{"inviteBtn"}, Color::bytes(80, 80, 80, 255), Color::bytes(220, 222, 220, 255)},
    };
    return table;
}

// Folds whatever is not 2 or 3 into variant 1, including the 0 read from an unset store.
// darkBackground falls back the same way, so the ringed swatch matches the colour on screen even
// for a stored 7.
int variantOf(int d) {
    return d == 2 || d == 3 ? d : 1;
}

Color darkBackground(int variant) {
    if (variant == 2) return Color::bytes(81, 60, 87, 255);
    if (variant == 3) return Color::bytes(53, 84, 78, 255);
    return Color::bytes(50, 63, 75, 255);
}

// The swatch of the stored background variant is ringed.
void markVariant(const Player& p, int d) {
    for (int v = 1; v <= 3; ++v)
        setShown(p.boundObject("darkSel" + std::to_string(v)), v == variantOf(d));
}

// The background is written straight into the object, so the screen has to be marked dirty by hand
// for the change to be drawn.
void setCamera(Object* cam, const Color& c) {
    if (!cam) return;
    cam->cameraBackground = c;
    if (cam->screen) cam->screen->dirty = true;
}

}  // namespace

// Paints tiles and frames plain and forgets the marks, so a scored row loses its colours here and
// needs a replay, as DarkMode does with ReloadColors.
void Player::paintBoard(const Color& c) {
    tileMarks_.clear();
    for (std::size_t n = 0; n < 6; ++n) {
        for (Object* t : panel[n])
            setColor(t, c);
        for (Object* f : panelIm[n])
            setColor(f, c);
    }
}

// Reads colorGray for the help example, so useDark and useLight must refresh that colour before
// they call this.
void Player::themeElements(bool darkTheme) {
    for (const auto* table : {&themeTable(), &ownTable()})
        for (const auto& row : *table)
            for (const char* f : row.fields)
                setColor(field(f), darkTheme ? row.dark : row.light);
    // The help's grey example is the grey of the theme's tiles.
    setColor(field("help3"), colorGray);
}

// Applies the stored theme without flipping it. Only a stored 1 means dark here; another value
// gives the light theme and is written back as 0. The scored rows are not replayed, which is left
// to the caller.
void Player::SetDarkMode() {
    if (store().getInt(keys::dark, 0) == 1) {
        setSprite(darkButton, darkSprite);
        setColor(logoText, kWhite);
        paintBoard(colorBlackDarkMode);
        useDark();
        store().setInt(keys::dark, 1);
    } else {
        setSprite(darkButton, lightSprite);
        setColor(logoText, Color::bytes(0, 0, 0, 220));
        paintBoard(kWhite);
        useLight();
        store().setInt(keys::dark, 0);
    }
}

// Flips the theme. The new value is stored before ReloadColors because that hands the store to
// theme_.applyScheme, and the replay comes last because paintBoard and the key reset have just
// wiped the colours of the scored rows.
void Player::DarkMode() {
    if (store().getInt(keys::dark, 0) != 0) {
        setSprite(darkButton, lightSprite);
        setColor(logoText, kBlack);
        paintBoard(kWhite);
        useLight();
        store().setInt(keys::dark, 0);
    } else {
        setSprite(darkButton, darkSprite);
        setColor(logoText, kWhite);
        paintBoard(colorBlackDarkMode);
        useDark();
        store().setInt(keys::dark, 1);
    }
    ReloadColors();
}

// The order matters: the theme goes into look_ first, the grey is then taken from the palette for
// that theme, and only then are the elements painted. The keyboard ends plain with no marks, so
// scored rows must be replayed to colour it.
void Player::useDark() {
    setCamera(cam, darkBackground(store().getInt(keys::d, 0)));
    setShown(darkBox, true);
    markVariant(*this, store().getInt(keys::d, 0));
    look_.theme = palette::Theme::Dark;
    colorGray = palette::of(Mark::Absent, look_);
    // Despite its name this holds the colour that stands out from the theme's background: white in
    // the dark theme, black in the light one.
    colorBlack = kWhite;
    themeElements(true);
    paintPlainKeys(keyboard, look_.theme);
    keyMarks_.clear();
    ctx_.scheduler.invoke("VypnoutKonec", 0.5);
}

// Mirrors useDark, with the same need for look_ and the grey to be set before the elements. The
// background variant is not read, as the light theme has a single white background, and the stored
// choice stays for the next switch to dark.
void Player::useLight() {
    setCamera(cam, kWhite);
    // Hidden even while the menu around it is closed, so it never shows in the light theme.
    if (darkBox && darkBox->activeSelf()) setShown(darkBox, false);
    look_.theme = palette::Theme::Light;
    colorGray = palette::of(Mark::Absent, look_);
    colorBlack = kBlack;
    themeElements(false);
    paintPlainKeys(keyboard, look_.theme);
    keyMarks_.clear();
    ctx_.scheduler.invoke("VypnoutKonec", 0.5);
}

// The number is stored as given. An unknown one is folded to variant 1 only when it is painted or
// ringed.
void Player::DarkCol(int variant) {
    store().setInt(keys::d, variant);
    setCamera(cam, darkBackground(variant));
    markVariant(*this, variant);
}

// Refreshes the scheme, the contrast and the two colours taken from them, but repaints no tile or
// key; Barvoslepost follows it with ReloadColors for that. The theme in look_ and colorGray are
// left to useDark and useLight.
void Player::applyPalette() {
    const bool blind = store().getInt(keys::b, 0) != 0;
    setSprite(contrasButton, blind ? darkSprite : lightSprite);
    look_.scheme = blind ? palette::Scheme::ColourBlind : palette::Scheme::Normal;
    look_.highContrast = store().getInt(keys::highContrast, 0) == 1;
    colorGreen = palette::of(Mark::Correct, look_);
    colorYellow = palette::of(Mark::Present, look_);
}

// The palette has to change before the replay, or the rows would come back in the old colours.
// Replaying a finished day leads through SubmitWordle2 into GameOver, so the cancel stands last,
// where it also covers a ShowGameOver queued during the replay.
void Player::Barvoslepost() {
    store().setInt(keys::b, store().getInt(keys::b, 0) != 0 ? 0 : 1);
    applyPalette();
    ReloadColors();
    ctx_.scheduler.cancelInvoke("ShowGameOver");
}

// Resets the tiles alone; the frames keep their colour, unlike in paintBoard.
void Player::ResetTail() {
    Color c = store().getInt(keys::dark, 0) == 1 ? colorBlackDarkMode : kWhite;
    tileMarks_.clear();
    for (std::size_t n = 0; n < 6; ++n)
        for (Object* t : panel[n])
            setColor(t, c);
}

}  // namespace kv
