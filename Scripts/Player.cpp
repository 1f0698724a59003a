#include "Scripts/Player.h"

#include <algorithm>

#include "state/Counters.h"
#include "state/Format.h"
#include "state/Keys.h"
#include "state/Language.h"
#include "state/Utf8.h"
#include "state/WordList.h"

namespace kv {

namespace {

// Elements coloured by the theme that nothing else binds by name.
const char* const kThemed[] = {
    "tilePanel",      "tilePanel2",   "gameOverImage", "gameOverText01", "gameOverText02",
    "statPanelImage", "text1",        "text2",         "text3",          "text4",
    "text5",          "text6",        "stat1",         "stat2",          "stat3",
    "stat4",          "stat5",        "stat6",         "stat7",          "stat8",
    "stat9",          "stat10",       "played",        "winPercent",     "currentStreak",
    "MaxStreak",      "statLogo",     "statExit",      "overExit",       "trans",
    "statIm",         "settingIm",    "MenuExit",      "MenuIm",         "MenuHelp",
    "menuTextHelp",   "menuTextDark", "CalIcon",       "scrollIm",       "scrollText",
    "scrollExit",     "nextIm",       "beforeIm",      "shareIm",        "bookIm",
    "bookText",       "loadingText",  "RateIm",        "StarIm1",        "StarIm2",
    "StarIm3",        "StarIm4",      "StarIm5",       "StartText1",     "StartText2",
    "StarExit",       "kontrast",     "InviteText",    "InviteIm",       "CalNext",
    "CalPrev"};

// Texts and faces of our own panels: the theme colours them (see PlayerTheme.cpp), and the
// look tests find them by these names.
const char* const kOwnLabels[] = {
    "helpTitle",        "helpExamples", "privacyText",  "introText",
    "distributionText", "shareText",    "help3",        "inviteBtn",
    "menuTitle",        "menuArrow",    "menuArrow2",   "menuTextChallenge",
    "bgText",           "darkSel1",     "darkSel2",     "darkSel3",
    "czechText",        "englishText",  "rateText",     "VaskaFixText",
    "VaskaFixOk",       "VaskaFixIm",   "SypkaFixText", "SypkaFixOk",
    "SypkaFixIm",       "motionText",   "motionButton", "highText",
    "highButton"};

}  // namespace

Player::Player(ScreenContext& ctx, Binder& b) : ctx_(ctx) {
    czDaily = b.text("czDaily");
    czAll = b.text("czAll");
    enDaily = b.text("enDaily");
    enAll = b.text("enAll");
    darkSprite = b.text("darkSprite");
    lightSprite = b.text("lightSprite");
    slovo = static_cast<int>(b.number("slovo"));

    for (int n = 1; n <= 6; ++n) {
        std::string s = std::to_string(n);
        word[n - 1] = bindFields(b, "word" + s, 5);
        panel[n - 1] = bindFields(b, "panel" + s, 5);
        panelIm[n - 1] = bindFields(b, "panelIm" + s, 5);
        afterPanel[n - 1] = bindFields(b, "afterPanel" + s, 5);
        rows[n - 1] = bindField(b, "row" + s);
    }
    keyboard = bindKeys(b, "keyboard");
    keyMarks_.bind(keyboard);

    buttonEnter = bindField(b, "buttonEnter");
    neni = bindField(b, "neni");
    disKey = bindField(b, "disKey");
    GameOverPanelBack = bindField(b, "GameOverPanelBack");
    GameOverPanel = bindField(b, "GameOverPanel");
    VaskaFix = bindField(b, "VaskaFix");
    SypkaFix = bindField(b, "SypkaFix");
    shareObj = bindField(b, "shareObj");
    rightWord = bindField(b, "rightWord");
    loseText = bindField(b, "loseText");
    timerGameOver = bindField(b, "timerGameOver");
    textDay = bindField(b, "textDay");
    cam = bindField(b, "cam");
    darkBox = bindField(b, "darkBox");
    darkButton = bindField(b, "darkButton");
    contrasButton = bindField(b, "contrasButton");
    logoText = bindField(b, "logoText");
    canvasScaler = bindField(b, "canvasScaler");
    PanelAll = bindField(b, "PanelAll");
    helpPanel = bindField(b, "helpPanel");
    help1 = bindField(b, "help1");
    help2 = bindField(b, "help2");
    menuPanel = bindField(b, "menuPanel");
    statPanel = bindField(b, "statPanel");
    calendar = bindField(b, "Calendar");
    StarPanel = bindField(b, "StarPanel");
    rateBtn = bindField(b, "rateBtn");
    for (std::size_t i = 0; i < 6; ++i)
        sliders[i] = bindField(b, "slider0" + std::to_string(i + 1));
    keyboardCz = bindField(b, "keyboardCz");
    keyboardEn = bindField(b, "keyboardEn");
    loadingScreen = bindField(b, "loadingScreen");
    for (const char* name : kThemed)
        bindField(b, name);
    for (const char* name : kOwnLabels)
        bindField(b, name);
    for (const char* name : {"czechButton", "englishButton"})
        bindField(b, name);

    // Construction: the word sets start empty and `konec` true; the palette has its initial
    // values above.
    konec = true;

    publish("CreateWord", [this] { CreateWord(); });
    publish("ResetKey", [this] { ResetKey(); });
    publish("ShowGameOver", [this] { ShowGameOver(); });
    publish("Share", [this] { Share(); });
    publish("CloseGameOver", [this] { CloseGameOver(); });
    publish("VypnoutKonec", [this] { VypnoutKonec(); });
    publish("GetColorPanel", [this] { GetColorPanel(); });
    publish("ReloadColors", [this] { ReloadColors(); });
    for (int n = 1; n <= 6; ++n) {
        publish("EraseWord" + std::to_string(n), [this, n] { EraseWord(n); });
        publish("Word" + std::to_string(n), [this, n] { Word(n); });
    }
    publish("DostatCas", [this] { DostatCas(); });
    publish("Slovooo", [this] { Slovooo(); });
    publish("SetDarkMode", [this] { SetDarkMode(); });
    publish("DarkMode", [this] { DarkMode(); });
    publish("useDark", [this] { useDark(); });
    publish("useLight", [this] { useLight(); });
    for (int v = 1; v <= 3; ++v)
        publish("DarkCol" + std::to_string(v), [this, v] { DarkCol(v); });
    publish("Barvoslepost", [this] { Barvoslepost(); });
    publish("ReduceMotion", [this] { ReduceMotion(); });
    publish("HighContrast", [this] { HighContrast(); });
    publish("ResetTail", [this] { ResetTail(); });
    publish("CalcAspect", [this] { CalcAspect(); });
    publish("OpenHelp", [this] { OpenHelp(); });
    publish("CloseHelp", [this] { CloseHelp(); });
    publish("OpenMenu", [this] { OpenMenu(); });
    publish("CloseMenu", [this] { CloseMenu(); });
    publish("OpenStats", [this] { OpenStats(); });
    publish("CloseStats", [this] { CloseStats(); });
    publish("OpenRate", [this] { OpenRate(); });
    publish("CloseRate", [this] { CloseRate(); });
    for (int k = 1; k <= 5; ++k)
        publish("Ohodnotit" + std::to_string(k), [this, k] { Ohodnotit(k); });
    publish("RateApp", [this] { RateApp(); });
    publish("ShareGame", [this] { ShareGame(); });
    publish("ShareLinkGame", [this] { ShareLinkGame(); });
    publish("SetCZ", [this] { SetCZ(); });
    publish("SetEN", [this] { SetEN(); });
    publish("GoToMenu", [this] { GoToMenu(); });
    publish("OpenPrivacy", [this] { OpenPrivacy(); });
    publish("GdprOff", [this] { GdprOff(); });
    publish("VaskaClosePanel", [this] { VaskaClosePanel(); });
    publish("SypkaClosePanel", [this] { SypkaClosePanel(); });
    publish("OpenCalendar", [this] { OpenCalendar(); });
    publish("CloseCalendar", [this] { CloseCalendar(); });
    publish("ToLevelNext", [this] { ToLevelNext(); });
    publish("ToLevelBefore", [this] { ToLevelBefore(); });
    publish("DnesniSlovo", [this] { DnesniSlovo(); });
    publish("AddSlovo", [this] { AddSlovo(); });
    publish("Oprava", [this] { Oprava(); });
    publish("OpravaVaska", [this] { OpravaVaska(); });
    publish("OpravaSypat", [this] { OpravaSypat(); });
    publish("OpravaUkryt", [this] { OpravaUkryt(); });
}

Object* Player::field(const std::string& name) const {
    // Both keyboards have keys of the same names: the shown one answers.
    if (name.rfind("keyboard[", 0) == 0 && name.size() > 10 && name.back() == ']') {
        std::string k = name.substr(9, name.size() - 10);
        Object* any = nullptr;
        for (Object* o : keyboard) {
            if (o->name != k) continue;
            if (o->activeInHierarchy()) return o;
            if (!any) any = o;
        }
        return any;
    }
    return Controller::boundObject(name);
}

std::optional<std::string> Player::plainField(std::string_view name) const {
    if (name == "slovo") return std::to_string(slovo);
    if (name == "gameOver") return gameOver ? "1" : "0";
    if (name == "konec") return konec ? "1" : "0";
    if (name == "rate") return rate ? "1" : "0";
    if (name == "prumer") return format::general(prumer);
    static const char* const barNames[] = {"jedna", "dva", "tri", "ctyri", "pet", "sest"};
    for (std::size_t i = 0; i < 6; ++i)
        if (name == barNames[i]) return format::general(bars[i]);
    if (name == "cas") return cas;
    if (name == "wordleCon") return wordleCon;
    if (name == "timer") {
        return format::general(timer);
    }
    if (name == "englishGuessesHash") return std::to_string(englishGuessesHash.size());
    if (name == "englishAnswersDaily") return std::to_string(englishAnswersDaily.size());
    if (name == "colorGreen") return colorGreen.str();
    if (name == "colorYellow") return colorYellow.str();
    if (name == "colorGray") return colorGray.str();
    if (name == "colorBlack") return colorBlack.str();
    return std::nullopt;
}

bool Player::czech() const {
    return language::playsCzech(store());
}

std::string Player::dayRowKey(int n) const {
    return keys::dayRow(n, slovo, czechDays_);
}
std::string Player::dayResultKey() const {
    return keys::dayResult(slovo, czechDays_);
}
int Player::firstEmptyRow() const {
    for (int n = 1; n <= 6; ++n)
        if (store().getText(dayRowKey(n), "").empty()) return n;
    return 7;
}

std::string Player::dayRowKeyOf(int n, int day) const {
    return keys::dayRow(n, day, czechDays_);
}
std::string Player::dayResultKeyOf(int day) const {
    return keys::dayResult(day, czechDays_);
}

int Player::dayNumber(const DateTime& date, int current) {
    // Days since 31 December 2021; the same values as the yearly offsets for 2022 to 2028,
    // and it keeps counting after 2028 instead of freezing the day.
    if (date.year < 2022) return current;
    DateTime first{2021, 12, 31};
    return static_cast<int>(date.daysSinceEpoch() - first.daysSinceEpoch());
}

std::string Player::answerFor(int day) {
    const std::size_t count = englishAnswersDaily.size();
    if (day < 1 || count < 2) {
        log().info("No word for day " + std::to_string(day) + ": the daily list has " +
                   std::to_string(count) + " entries");
        return "";
    }
    // Past the list's end the days take its entries again from entry 1, so the shipped lists
    // serve every later year unchanged.
    std::size_t entry = static_cast<std::size_t>(day);
    if (entry >= count) entry = 1 + (entry - 1) % (count - 1);
    const std::string& w = englishAnswersDaily[entry];
    if (utf8::length(w) != 5) {
        log().info("No word for day " + std::to_string(day) + ": entry '" + w +
                   "' is not five letters");
        return "";
    }
    return w;
}

void Player::Start() {
    Device& device = ctx_.platform.device;
    device.setTargetFrameRate(60);
    device.setKeepAwake(true);

    Resources& res = ctx_.platform.resources;
    const bool cz = czech();
    czechDays_ = cz;
    applyLanguageLook(cz);
    std::string daily = res.readText(cz ? czDaily : enDaily);
    std::string guesses = res.readText(cz ? czAll : enAll);
    englishAnswersDaily = splitWordList(daily);
    if (cz) {
        Oprava();
        OpravaVaska();
        OpravaSypat();
        OpravaUkryt();
    }
    englishGuessesHash = WordSet(std::move(guesses));
    englishAnswersDailyHash = WordSet(std::move(daily));
    log().info(std::to_string(englishGuessesHash.size()));
    log().info(std::to_string(englishAnswersDailyHash.size()));

    slovo = dayNumber(ctx_.platform.clock.now(), slovo);
    startDay_ = slovo;
    CreateWord();

    ctx_.scheduler.cancelInvoke("DostatCas");
    SetDarkMode();
    DostatCas();
    ctx_.scheduler.invokeRepeating("DostatCas", 1, 5);
    // Labelled before the first frame is drawn (the screen starts again on a new day); a
    // whole day left reads as that frame will show it, not as 00:00:00.
    cas = format::countdown(std::min(timer, 86399.0));
    showDayLabel();

    if (store().getInt(keys::firstStart, 0) == 0) {
        // One card at a time: a consent question asked now comes first, the help after it.
        if (ctx_.platform.consent.status() == ConsentStatus::Required)
            helpAfterConsent_ = true;
        else
            OpenHelp();
        store().setInt(keys::firstStart, 1);
        store().setInt(keys::dark, 1);
        SetDarkMode();
    }

    // "pouzejednou" follows the day's own result, as the day switches set it: the value left
    // by the last game that ended elsewhere would let today's loss go uncounted.
    const int result = store().getInt(dayResultKey(), 0);
    store().setInt(keys::pouzejednou, result == 1 || result == 2 ? 1 : 0);
    if (store().getText(dayRowKey(1), "").empty()) {
        for (int n = 1; n <= 6; ++n)
            EraseWord(n);
        store().setInt(keys::tryRow, 1);
    } else {
        store().setInt(keys::tryRow, firstEmptyRow());
        ReloadColors();
    }

    log().info(store().getText(keys::wordle, ""));
    CalcAspect();
    store().setInt(keys::newnew, slovo);
    applyPalette();
}

// The keyboard and the static texts of the screen follow the language.
void Player::applyLanguageLook(bool cz) {
    setShown(keyboardCz, cz);
    setShown(keyboardEn, !cz);
    // The menu's button of the language in play is lit; it reads in both themes.
    const Color chosen = Color::bytes(30, 110, 65, 255), other = Color::bytes(58, 58, 58, 255);
    setColor(field("czechButton"), cz ? chosen : other);
    setColor(field("englishButton"), cz ? other : chosen);
    struct Label {
        const char* field;
        const char* czech;
        const char* english;
    };
    static const Label labels[] = {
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
    for (const Label& l : labels)
        setText(field(l.field), cz ? l.czech : l.english);
    if (Object* t = neni->child("Text")) setText(t, cz ? "Není ve slovníku" : "Not in word list");
}

void Player::CreateWord() {
    const std::string answer = answerFor(slovo);
    store().setText(keys::wordle, answer);
    setShown(GameOverPanelBack, false);
    setShown(GameOverPanel, false);
    // A day without a word cannot be played: the keys stay blocked and nothing is counted.
    setShown(disKey, answer.empty());
}

void Player::repair(std::string_view flag, int day, bool takeBackLoss) {
    if (store().getInt(flag, 0) != 0) return;
    bool played = store().getInt(keys::dayResult(day, true), 0) != 0;
    for (int n = 1; n <= 6 && !played; ++n)
        played = !store().getText(keys::dayRow(n, day, true), "").empty();
    repairedPlayed_ = repairedPlayed_ || played;
    if (takeBackLoss && store().getInt(keys::dayResult(day, true), 0) == 2) {
        // A store that lost its count (or was edited) still never shows fewer than none.
        store().setFloat(
            keys::playedGames,
            std::max(0.0f, counters::count(store().getFloat(keys::playedGames, 0)) - 1));
    }
    for (int n = 1; n <= 6; ++n)
        store().deleteKey(keys::dayRow(n, day, true));
    store().deleteKey(keys::dayResult(day, true));
    store().setInt(flag, 1);
}

void Player::Oprava() {
    repair(keys::oprava, 152, false);
}
void Player::OpravaVaska() {
    repair(keys::opravaVaska, 457, true);
}
void Player::OpravaSypat() {
    repair(keys::opravaSypat, 703, true);
}
void Player::OpravaUkryt() {
    repair(keys::opravaUkryt, 821, true);
    // One notice, once (each repair runs once), and only for a player who had played one of
    // the corrected days: nobody else has anything to replay.
    if (repairedPlayed_) setShown(SypkaFix, true);
}

// ---- helpers shared by the controllers ----

void setText(Object* o, std::string_view value) {
    if (!o || !o->text || o->text->value == value) return;
    o->text->value = std::string(value);
    if (o->screen) o->screen->dirty = true;
}

void setTextColor(Object* o, const Color& c) {
    if (!o) return;
    Text* t = o->firstText();
    if (!t) return;
    t->color = c;
    if (o->screen) o->screen->dirty = true;
}

void setColor(Object* o, const Color& c) {
    if (!o) return;
    if (o->image) {
        o->image->color = c;
    } else if (o->text) {
        o->text->color = c;
    } else {
        return;
    }
    if (o->screen) o->screen->dirty = true;
}

Color colorOf(const Object* o) {
    if (!o) return {};
    if (o->image) return o->image->color;
    if (o->text) return o->text->color;
    return {};
}

void setSprite(Object* o, std::string_view sprite) {
    if (!o || !o->image) return;
    o->image->sprite = std::string(sprite);
    if (o->screen) o->screen->dirty = true;
}

void setShown(Object* o, bool shown) {
    if (o) o->setActive(shown);
}

bool isShown(const Object* o) {
    // The object's own flag: darkBox inside a closed menu is still "shown" and must be hidden
    // by the light theme. Only hit-testing and drawing look at the parents.
    return o && o->activeSelf();
}

void setInteractable(Object* o, bool on) {
    if (!o || !o->button || o->button->interactable == on) return;
    o->button->interactable = on;
    if (o->screen) o->screen->dirty = true;
}

}  // namespace kv
