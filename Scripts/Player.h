#pragma once
// The daily screen's controller. It owns and wires the screen's parts (the board and keys, the
// panels, the countdown, the looks, the end of a game, the texts of the language) and keeps the
// day on screen: start-up, guess entry and scoring, restoring a day and moving between days.
#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "Scripts/Board.h"
#include "Scripts/Countdown.h"
#include "Scripts/EndOfGame.h"
#include "Scripts/KeyTaker.h"
#include "Scripts/LanguageLook.h"
#include "Scripts/Panels.h"
#include "Scripts/Theme.h"
#include "state/Palette.h"
#include "state/Progress.h"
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
    // Guess entry: the only way typing reaches the board.
    void SetLetter(const std::string& key) override;

    // What a calendar cell asks of the screen.
    // The word of a day: its entry of the daily list, going round the list past its end; ""
    // when the list has no word for it.
    std::string answerFor(int day);
    // The board shows `day` (its stored rows, or an empty board), with the day's gate:
    // "pouzejednou" and the keyboard blocker by whether it has a result. Whatever was still
    // playing on the day left (a reveal, a shake, its end-of-game panel) stops first.
    void openDay(int day);
    void CloseCalendar();
    // A per-day key of any day, in the language of the loaded lists.
    std::string dayRowKeyOf(int n, int day) const;
    std::string dayResultKeyOf(int day) const;
    // HH:MM:SS to the next word, for the calendar's cell of today.
    const std::string& countdownText() const { return countdown_.text(); }

    // For tests and the driver.
    int day() const { return slovo; }  // slovo: the day on screen
    void EraseWord(int n);             // EraseWord1 .. EraseWord6
    void ReloadColors();
    // A bound object by its field name.
    Object* field(const std::string& name) const;
    Object* boundObject(std::string_view name) const override { return field(std::string(name)); }
    std::optional<std::string> plainField(std::string_view name) const override;
    void describe(Description& shown) const override;
    // The statistics as one line of text, in the game's language.
    std::string statsLine() const;

  private:
    // The operations published by name (for the layout's buttons and timed calls) and the steps
    // they share.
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
    // Row `row` (1 .. 6) turns tile by tile, and plays "Won" once a row of the answer has turned.
    Routine ColorWait(std::string wordle, std::string typed, int row);
    // Row `row` shows its marks at once (a day restored).
    void ColorChangeStart(const std::string& wordle, const std::string& typed, int row);
    void KeyboardColor(const std::string& znak, Mark mark);
    void ResetKey();

    // End of a game.
    void GameOver(bool win);
    void ShowGameOver();
    void Share();
    void CloseGameOver();
    void VypnoutKonec();
    void GetColorPanel();

    // Restoring a day.
    void Word(int n);  // Word1 .. Word6

    // Day label and countdown.
    void DostatCas();
    void Slovooo();

    // Themes.
    void SetDarkMode();
    void DarkMode();
    // The theme stored as `dark` on the board, the keys and every themed element.
    void showTheme(bool dark, const Color& lightLogo);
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
    void RateApp();

    // Sharing.
    void ShareGame();
    void ShareLinkGame();
    // The result text of the day on screen, as ShareGame sends it.
    std::string resultText();

    // Hard mode (PlayerHard.cpp): the menu's switch, and the refusal of a guess that breaks
    // a revealed hint, as text for the notice.
    void HardMode();
    // The menu's rows of ours: their texts, and the switch as stored.
    void showOwnMenuRows();
    bool hardDay() const;
    std::optional<std::string> hardRefusal(int row, const std::string& guess);
    // The notice over the day label; "" for the not-in-list text.
    void refusalNotice(const std::string& text);
    // Keeps the date a day is finished on, for moving progress between devices.
    void noteFinished();

    // Moving progress to another device (PlayerProgress.cpp).
    void OpenProgress();
    void CloseProgress();
    void CopyProgressCode();
    void CopyProgressLink();
    void PasteProgress();
    void ProgressPasteRefused();
    // The code of the page's address, left under keys::progressIn.
    void ProgressFromLink();
    void TakeProgress();
    void KeepProgress();

    // Language and leaving the screen.
    void SetCZ();
    void SetEN();
    void GoToMenu();
    void OpenPrivacy();
    void GdprOff();

    // The archive calendar and moving between days.
    void ToLevelNext();
    void ToLevelBefore();
    void DnesniSlovo();
    void AddSlovo();
    // The gate of `day`: "pouzejednou" and the keyboard blocker by whether it has a result.
    void finishedDayGate(int day);
    // Clears the board for `slovo`, or rebuilds its stored rows ("try" first).
    void restoreDay();
    void setKeyBlocker(bool shown);

    // Day number from the local date by the day-number rule; `current` when the year is
    // before the first day.
    static int dayNumber(const DateTime& date, int current);

    // Plain fields, readable by the driver by these names.
    int slovo = 1;
    std::string wordleCon;
    std::vector<std::string> englishAnswersDaily;
    // The guess list itself is the set: it is not split into words as well.
    WordSet englishGuessesHash;
    WordSet englishAnswersDailyHash;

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
    void showDayLabel();  // from `slovo` and the countdown
    // The first row of the day on screen without a stored guess, 7 when all six hold one.
    int firstEmptyRow() const;
    // The per-day keys of the day on screen, in the language its word lists were loaded in.
    std::string dayRowKey(int n) const;
    std::string dayResultKey() const;
    bool scorable(const std::string& wordle, const std::string& typed) const;
    void repair(std::string_view flag, int day, bool takeBackLoss);

    // Progress: the code offered to this device, and asking about one.
    std::string offeredProgress_;
    void askProgress(const std::string& text);
    progress::Snapshot progressHere();
    std::string progressCode();
    void fitProgress();
    // Both languages' lists, read when a code is first made or read; a language whose files
    // are not here yet (the page's other language) is tried again the next time.
    const progress::Words& progressWords();
    progress::Words progressWords_;

    ScreenContext& ctx_;
    Board board_;
    Panels panels_;
    Countdown countdown_;
    Theme theme_;
    EndOfGame end_;
    LanguageLook language_;
    bool helpAfterConsent_ = false;  // the first start's help waits for the consent card
    bool czechDays_ = false;         // the language of the loaded lists, fixed at start-up
    bool repairedPlayed_ = false;    // a repair of this start found a played day
    int startDay_ = 0;               // today's number when the screen started
    bool dayChanged_ = false;        // the date has moved past startDay_
    bool leaving_ = false;           // the new day's screen is on its way
    bool patternsShown_ = false;     // the tiles and keys may carry high-contrast patterns
    // Its address names the routines of the day on screen (the reveals), which end with it.
    struct DayRoutines {
    } dayRoutines_;
    std::string czDaily, czAll, enDaily, enAll;

    Object* buttonEnter = nullptr;
    Object* neni = nullptr;
    Object* disKey = nullptr;
    Object* canvasScaler = nullptr;
    Object* PanelAll = nullptr;
};

}  // namespace kv
