#pragma once
// The daily screen: start-up, guess entry, scoring, the end of a game, restoring a day,
// the day label and countdown, themes and panels.
#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "Scripts/KeyMarks.h"
#include "Scripts/KeyTaker.h"
#include "state/Palette.h"
#include "state/Scoring.h"
#include "state/WordList.h"
#include "ui/Context.h"

namespace kv {

class Player : public Controller, public KeyTaker {
  public:
    using Row = std::vector<Object*>;  // five tiles, left to right

    Player(ScreenContext& ctx, Binder& layout);

    void Start() override;
    void Update() override;

    // Guess entry.
    void SetLetter(const std::string& key) override;
    void BadWord(const Row& panel);

    // Start-up steps.
    void CreateWord();
    void Oprava();
    void OpravaVaska();
    void OpravaSypat();
    void OpravaUkryt();

    // Scoring.
    void SubmitWordle(int submit, const std::string& wordle);
    void SubmitWordle2(int submit, const std::string& wordle);
    // `row` holds the tiles: it plays "Won" once a row of the answer has turned.
    Routine ColorWait(std::string wordle, std::string typed, Row panel, Row panelIm, Row textt,
                      Object* row);
    void ColorChangeStart(const std::string& wordle, const std::string& typed, const Row& panel,
                          const Row& panelIm, const Row& textt);
    void KeyboardColor(const std::string& znak, Mark mark);
    void ResetKey();
    // How long after a tile starts to turn its key takes the mark: half the tile's flip, when
    // the tile's new colour shows.
    static constexpr double kKeyFollows = 0.125;

    // End of a game.
    void GameOver(bool win);
    void ShowGameOver();
    void Share();
    void CloseGameOver();
    void VypnoutKonec();
    void GetColorPanel();

    // Restoring a day.
    void ReloadColors();
    void EraseWord(int n);  // EraseWord1 .. EraseWord6
    void Word(int n);       // Word1 .. Word6

    // Day label and countdown.
    void DostatCas();
    void Slovooo();

    // Themes.
    void SetDarkMode();
    void DarkMode();
    void useDark();
    void useLight();
    void DarkCol(int variant);  // DarkCol1 .. DarkCol3
    void Barvoslepost();
    // The menu's reduce-motion and high-contrast switches (Scripts/PlayerAccess.cpp).
    void ReduceMotion();
    void HighContrast();
    // The switch and its label follow the store, the language and the theme.
    void syncAccess();
    void ResetTail();

    // Layout by screen shape.
    void CalcAspect();

    // Panels.
    void OpenHelp();
    void CloseHelp();
    void OpenMenu();
    void CloseMenu();
    void OpenStats();
    void CloseStats();
    void OpenRate();
    void CloseRate();
    void Ohodnotit(int stars);  // Ohodnotit1 .. Ohodnotit5
    void RateApp();

    // Sharing.
    void ShareGame();
    void ShareLinkGame();
    // The result text of the day on screen, as ShareGame sends it.
    std::string resultText();

    // Language and leaving the screen.
    void SetCZ();
    void SetEN();
    void GoToMenu();
    void OpenPrivacy();
    void GdprOff();
    void VaskaClosePanel();
    void SypkaClosePanel();

    // The archive calendar and moving between days.
    void OpenCalendar();
    Routine OpenCal();
    void CloseCalendar();
    Routine CloseCal();
    void ToLevelNext();
    void ToLevelBefore();
    void DnesniSlovo();
    void AddSlovo();
    // What the day switch of a calendar cell shares with the day moves. The gate: "pouzejednou"
    // and the keyboard blocker by whether `day` has a result.
    void finishedDayGate(int day);
    // Clears the board for `slovo`, or rebuilds its stored rows ("try" first). Whatever was
    // still playing on the day left (a reveal, a shake, its end-of-game panel) stops first.
    void restoreDay();
    void setKeyBlocker(bool shown);
    // The word of a day: its entry of the daily list, going round the list past its end; ""
    // when the list has no word for it.
    std::string answerFor(int day);
    // A per-day key of any day, in the language of the loaded lists.
    std::string dayRowKeyOf(int n, int day) const;
    std::string dayResultKeyOf(int day) const;

    // Day number from the local date by the day-number rule; `current` when the year is
    // before the first day.
    static int dayNumber(const DateTime& date, int current);

    // Palette (current values; the theme and the colour-blind palette change some).
    Color colorGreen = palette::of(Mark::Correct, {});
    Color colorYellow = palette::of(Mark::Present, {});
    Color colorGray = palette::of(Mark::Absent, {});
    Color colorGray2 = Color::bytes(220, 220, 220, 255);
    Color colorRed = palette::lost(palette::Theme::Unthemed);
    Color colorWhite = Color::bytes(255, 255, 255, 245);
    Color colorBlack = Color::bytes(0, 0, 0, 222);
    Color colorBlackDarkMode = Color::bytes(40, 40, 40, 255);

    // Plain fields, readable by the driver.
    int slovo = 1;
    bool gameOver = false;
    bool rate = false;
    float prumer = 0;
    std::array<float, 6> bars{};  // jedna, dva, tri, ctyri, pet, sest
    bool konec = true;
    double timer = 0;
    std::string cas;
    std::string wordleCon;
    std::vector<std::string> englishAnswersDaily;
    // The guess list itself is the set: it is not split into words as well.
    WordSet englishGuessesHash;
    WordSet englishAnswersDailyHash;

    // Board and keyboard.
    std::array<Row, 6> word, panel, panelIm, afterPanel;  // index 0 is row 1
    std::array<Object*, 6> rows{};                        // row1 .. row6: each row's tiles
    std::vector<Object*> keyboard;

    // A bound object by its field name (for the driver and tests).
    Object* field(const std::string& name) const;
    Object* boundObject(std::string_view name) const override { return field(std::string(name)); }
    std::optional<std::string> plainField(std::string_view name) const override;
    void describe(Description& shown) const override;
    // The statistics as one line of text, in the game's language.
    std::string statsLine() const;

  private:
    SettingsStore& store() const { return ctx_.platform.store; }
    Log& log() const { return ctx_.platform.log; }
    bool czech() const;
    void dayMove(int step);  // ToLevelNext, ToLevelBefore
    // An arrow that cannot step further (today, the first day) is shown disabled.
    void showDayLimits();
    void leaveDay();
    // Whether a row is being typed or revealed on the day on screen, or its end panel or a card
    // is still to be seen.
    bool rowInPlay() const;
    // Once the date has moved on and no row is in play, the screen starts again on the new day.
    void moveToNewDay();
    void showDayLabel();  // from `slovo` and `cas`
    // The first row of the day on screen without a stored guess, 7 when all six hold one.
    int firstEmptyRow() const;
    // The per-day keys of the day on screen, in the language its word lists were loaded in.
    std::string dayRowKey(int n) const;
    std::string dayResultKey() const;
    bool scorable(const std::string& wordle, const std::string& typed) const;
    void showTile(Object* tile, Object* frame, Object* letter, Mark mark);
    void showMark(Object* tile, Object* frame, Object* letter, const std::string& key,
                  const scoring::Letter& mark);
    void applyPalette();
    void applyLanguageLook(bool cz);
    void paintBoard(const Color& c);
    void themeElements(bool darkTheme);
    void repair(std::string_view flag, int day, bool takeBackLoss);

    ScreenContext& ctx_;
    bool helpAfterConsent_ = false;  // the first start's help waits for the consent card
    bool czechDays_ = false;         // the language of the loaded lists, fixed at start-up
    bool repairedPlayed_ = false;    // a repair of this start found a played day
    int startDay_ = 0;               // today's number when the screen started
    bool dayChanged_ = false;        // the date has moved past startDay_
    bool leaving_ = false;           // the new day's screen is on its way
    palette::Look look_;             // what colorGreen, colorYellow and colorGray are now
    KeyMarks keyMarks_;
    bool patternsShown_ = false;  // the tiles and keys may carry high-contrast patterns
    // Its address names the routines of the day on screen (the reveals), which end with it.
    struct DayRoutines {
    } dayRoutines_;
    // The marks the tiles show; a blank tile has none.
    std::unordered_map<const Object*, palette::Painted> tileMarks_;
    std::string czDaily, czAll, enDaily, enAll;
    std::string darkSprite, lightSprite;

    Object* buttonEnter = nullptr;
    Object* neni = nullptr;
    Object* disKey = nullptr;
    Object* GameOverPanelBack = nullptr;
    Object* GameOverPanel = nullptr;
    Object* VaskaFix = nullptr;
    Object* SypkaFix = nullptr;
    Object* shareObj = nullptr;
    Object* rightWord = nullptr;
    Object* loseText = nullptr;
    Object* timerGameOver = nullptr;
    Object* textDay = nullptr;
    Object* cam = nullptr;
    Object* darkBox = nullptr;
    Object* darkButton = nullptr;
    Object* contrasButton = nullptr;
    Object* logoText = nullptr;
    Object* canvasScaler = nullptr;
    Object* PanelAll = nullptr;
    Object* helpPanel = nullptr;
    Object* help1 = nullptr;
    Object* help2 = nullptr;
    Object* menuPanel = nullptr;
    Object* statPanel = nullptr;
    Object* calendar = nullptr;
    Object* StarPanel = nullptr;
    Object* rateBtn = nullptr;
    std::array<Object*, 6> sliders{};
    Object* keyboardCz = nullptr;
    Object* keyboardEn = nullptr;
    Object* loadingScreen = nullptr;
};

// Small helpers shared by the controllers: each marks the screen for a redraw on change.
void setText(Object* o, std::string_view value);
void setColor(Object* o, const Color& c);  // the image's colour, or the text's
void setTextColor(Object* o, const Color& c);
void setSprite(Object* o, std::string_view sprite);
void setShown(Object* o, bool shown);
bool isShown(const Object* o);  // its own flag, whatever its parents
void setInteractable(Object* o, bool on);
Color colorOf(const Object* o);
// A key showing `mark` in `look`: its face and a letter that reads on it, dimmed once ruled out.
void paintKey(Object& key, Mark mark, palette::Look look);
// Keys as a theme has them before anything is scored.
void paintPlainKeys(const std::vector<Object*>& keys, palette::Theme theme);

}  // namespace kv
