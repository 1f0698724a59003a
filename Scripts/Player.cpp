#include "Scripts/Player.h"

#include <algorithm>
#include <cstdio>

#include "Scripts/RowEntry.h"
#include "Scripts/Settings.h"
#include "state/Format.h"
#include "state/Keys.h"
#include "state/Language.h"
#include "state/Repairs.h"
#include "state/Scoring.h"
#include "state/Screens.h"
#include "state/Utf8.h"
#include "state/WordList.h"

namespace kv {

namespace {

// Texts and buttons that nothing else binds, for the look tests and the driver to find.
const char* const kOwnLabels[] = {"shareText",  "czechText",  "englishText", "rateText",
                                  "VaskaFixOk", "SypkaFixOk", "motionText",  "motionButton",
                                  "highText",   "highButton"};
// The menu's rows of ours and the progress panel (PlayerHard.cpp, PlayerProgress.cpp).
const char* const kOurRows[] = {"hardText",         "hardButton",        "progressText",
                                "progressArrow",    "progressPanel",     "progressIm",
                                "progressExit",     "progressTitle",     "progressInfo",
                                "progressCode",     "progressQr",        "progressCopy",
                                "progressCopyText", "progressLink",      "progressLinkText",
                                "progressPaste",    "progressPasteText", "progressTake",
                                "progressTakeText", "progressKeep",      "progressKeepText"};

}  // namespace

Player::Player(ScreenContext& ctx, Binder& b)
    : ctx_(ctx),
      board_(Fields(*this, b)),
      panels_(Fields(*this, b)),
      countdown_(Fields(*this, b)),
      theme_(Fields(*this, b)),
      end_(Fields(*this, b)),
      language_(Fields(*this, b)) {
    czDaily = b.text("czDaily");
    czAll = b.text("czAll");
    enDaily = b.text("enDaily");
    enAll = b.text("enAll");
    slovo = static_cast<int>(b.number("slovo"));

    buttonEnter = bindField(b, "buttonEnter");
    neni = bindField(b, "neni");
    disKey = bindField(b, "disKey");
    canvasScaler = bindField(b, "canvasScaler");
    PanelAll = bindField(b, "PanelAll");
    for (const char* name : kOwnLabels)
        bindField(b, name);
    for (const char* name : kOurRows)
        bindField(b, name);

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
    publish("HardMode", [this] { HardMode(); });
    publish("OpenProgress", [this] { OpenProgress(); });
    publish("CloseProgress", [this] { CloseProgress(); });
    publish("CopyProgressCode", [this] { CopyProgressCode(); });
    publish("CopyProgressLink", [this] { CopyProgressLink(); });
    publish("PasteProgress", [this] { PasteProgress(); });
    publish("ProgressPasteRefused", [this] { ProgressPasteRefused(); });
    publish("ProgressFromLink", [this] { ProgressFromLink(); });
    publish("TakeProgress", [this] { TakeProgress(); });
    publish("KeepProgress", [this] { KeepProgress(); });
    publish("ReduceMotion", [this] { ReduceMotion(); });
    publish("HighContrast", [this] { HighContrast(); });
    publish("ResetTail", [this] { ResetTail(); });
    publish("CalcAspect", [this] { CalcAspect(); });
    publish("OpenHelp", [this] { panels_.openHelp(store()); });
    publish("CloseHelp", [this] { panels_.closeHelp(); });
    publish("OpenMenu", [this] {
        panels_.openMenu();
        showOwnMenuRows();
    });
    publish("CloseMenu", [this] { panels_.closeMenu(); });
    publish("OpenStats", [this] { panels_.openStats(store()); });
    publish("CloseStats", [this] { panels_.closeStats(); });
    publish("OpenRate", [this] { panels_.openRate(); });
    publish("CloseRate", [this] { panels_.closeRate(); });
    for (int k = 1; k <= 5; ++k)
        publish("Ohodnotit" + std::to_string(k), [this, k] { panels_.rate(k); });
    publish("RateApp", [this] { RateApp(); });
    publish("ShareGame", [this] { ShareGame(); });
    publish("ShareLinkGame", [this] { ShareLinkGame(); });
    publish("SetCZ", [this] { SetCZ(); });
    publish("SetEN", [this] { SetEN(); });
    publish("GoToMenu", [this] { GoToMenu(); });
    publish("OpenPrivacy", [this] { OpenPrivacy(); });
    publish("GdprOff", [this] { GdprOff(); });
    publish("VaskaClosePanel", [this] { panels_.closeFirstFix(); });
    publish("SypkaClosePanel", [this] { panels_.closeLaterFix(); });
    publish("OpenCalendar", [this] { ctx_.scheduler.start(panels_.openCalendar()); });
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
    if (name.rfind("keyboard[", 0) == 0 && name.size() > 10 && name.back() == ']')
        return board_.key(std::string_view(name).substr(9, name.size() - 10));
    return Controller::boundObject(name);
}

std::optional<std::string> Player::plainField(std::string_view name) const {
    if (name == "slovo") return std::to_string(slovo);
    if (auto figure = panels_.plainField(name)) return figure;
    if (auto end = end_.plainField(name)) return end;
    if (name == "cas") return countdown_.text();
    if (name == "wordleCon") return wordleCon;
    if (name == "timer") return format::general(countdown_.secondsLeft());
    if (name == "englishGuessesHash") return std::to_string(englishGuessesHash.size());
    if (name == "englishAnswersDaily") return std::to_string(englishAnswersDaily.size());
    if (auto colour = theme_.plainField(name)) return colour;
    return std::nullopt;
}

bool Player::czech() const {
    return language::playsCzech(store());
}

// Uses czechDays_, noted in Start along with the word lists, and does not read the language
// setting again. The keys thus belong to the same language as the words that Start loaded.
std::string Player::dayRowKey(int n) const {
    return keys::dayRow(n, slovo, czechDays_);
}
std::string Player::dayResultKey() const {
    return keys::dayResult(slovo, czechDays_);
}
// Gives 1 to 6, or 7 when all six rows are filled. With rows 1 to 3 saved the answer is 4. It
// stops at the first gap, so rows must be saved in order from the first.
int Player::firstEmptyRow() const {
    for (int n = 1; n <= 6; ++n)
        if (store().getText(dayRowKey(n), "").empty()) return n;
    return 7;
}

// Takes the day as an argument, which lets a calendar cell look up its own day without changing
// slovo.
std::string Player::dayRowKeyOf(int n, int day) const {
    return keys::dayRow(n, day, czechDays_);
}
std::string Player::dayResultKeyOf(int day) const {
    return keys::dayResult(day, czechDays_);
}

// 1 January 2022 is day 1 and 1 January 2023 is day 366. An earlier year returns the given current
// value, so a clock set far back does not produce zero or a negative day.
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
    const std::string& w = englishAnswersDaily[dailyEntry(count, day)];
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
    language_.show(cz);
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
    countdown_.advance(0);
    showDayLabel();

    if (store().getInt(keys::firstStart, 0) == 0) {
        // One card at a time: a consent question asked now comes first, the help after it.
        if (ctx_.platform.consent.status() == ConsentStatus::Required)
            helpAfterConsent_ = true;
        else
            panels_.openHelp(store());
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
    theme_.applyScheme(store());
}

void Player::CreateWord() {
    const std::string answer = answerFor(slovo);
    store().setText(keys::wordle, answer);
    panels_.closeEnd();
    // A day without a word cannot be played: the keys stay blocked and nothing is counted.
    setShown(disKey, answer.empty());
}

void Player::repair(std::string_view flag, int day, bool takeBackLoss) {
    if (repairs::clearDay(store(), flag, day, takeBackLoss)) repairedPlayed_ = true;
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
    if (repairedPlayed_) panels_.showCorrectedDays();
}

// ---- Guess entry: the only way typing reaches the daily board.

void Player::SetLetter(const std::string& key) {
    int r = store().getInt(keys::tryRow, 1);
    if (r < 1 || r > 6) return;
    // A day without a five-letter answer (a broken list) takes no guesses.
    if (utf8::length(store().getText(keys::wordle, "")) != 5) return;
    const std::string rowKey = keys::workingRow(r);
    std::string row = store().getText(rowKey, "");
    switch (entry::press(row, key, {board_.letters(r), board_.tiles(r), buttonEnter})) {
        case entry::Press::Erased:
        case entry::Press::Grown:
            store().setText(rowKey, row);
            break;
        case entry::Press::Enter:
            if (const auto broken =
                    englishGuessesHash.count(row) ? hardRefusal(r, row) : std::nullopt) {
                refusalNotice(*broken);
                BadWord(board_.tiles(r));
            } else if (englishGuessesHash.count(row)) {
                log().info("Je ve slovníku");
                store().setInt(keys::tryRow, r + 1);
                store().setText(dayRowKey(r), row);
                SubmitWordle(store().getInt(keys::tryRow, 1), store().getText(keys::wordle, ""));
            } else {
                refusalNotice("");
                BadWord(board_.tiles(r));
            }
            break;
        case entry::Press::Ignored:
            break;
    }
    entry::settle(store().getText(rowKey, ""), buttonEnter);
    if (store().getInt(keys::tryRow, 1) == r + 1) setInteractable(buttonEnter, false);
}

void Player::BadWord(const Row& tiles) {
    for (Object* t : tiles)
        t->fire("BadWord");
    neni->fire("neni");
}

// ---- Scoring a row against the answer and colouring tiles and keys.

bool Player::scorable(const std::string& wordle, const std::string& typed) const {
    if (utf8::length(wordle) == 5 && utf8::length(typed) == 5) return true;
    log().info("Row '" + typed + "' against answer '" + wordle +
               "' is not five letters each; not scored");
    return false;
}

Routine Player::ColorWait(std::string wordle, std::string typed, int row) {
    const auto score = scoring::daily(wordle, typed);
    if (!score) co_return;
    const auto g = utf8::chars(typed);
    bool won = true;
    for (std::size_t i = 0; i < 5; ++i) {
        const scoring::Letter& l = score->letters[i];
        wordleCon = l.unplaced;
        log().info(wordleCon);
        const double turned = ctx_.scheduler.now();
        board_.tiles(row)[i]->fire("NewLetter");
        board_.showTile(row, i, l.tile, theme_.look(), Theme::tileLetter);
        won = won && l.tile == Mark::Correct;
        // The row bounces once its last tile has turned.
        if (Object* r = board_.rowObject(row); i == 4 && won && r) r->fire("Won");
        // The key changes as its tile's new colour shows.
        co_await WaitSeconds{kKeyFollows};
        KeyboardColor(g[i], l.key);
        // The next tile keeps its step of 0.2 s from this one, whatever the frames.
        co_await WaitSeconds{turned + 0.2 - ctx_.scheduler.now()};
    }
    log().info(wordleCon);
}

void Player::ColorChangeStart(const std::string& wordle, const std::string& typed, int row) {
    if (!scorable(wordle, typed)) return;
    const auto score = scoring::daily(wordle, typed);
    const auto g = utf8::chars(typed);
    wordleCon = score->unplaced;
    log().info(wordleCon);
    for (std::size_t i = 0; i < 5; ++i) {
        board_.showTile(row, i, score->letters[i].tile, theme_.look(), Theme::tileLetter);
        KeyboardColor(g[i], score->letters[i].key);
    }
    wordleCon = score->letters[4].unplaced;
}

void Player::SubmitWordle(int submit, const std::string& wordle) {
    if (submit < 2 || submit > 7) return;
    int n = submit - 1;
    std::string guess = store().getText(dayRowKey(n), "");
    if (scorable(wordle, guess)) ctx_.scheduler.start(ColorWait(wordle, guess, n), &dayRoutines_);
    bool won = store().getText(keys::wordle, "") == store().getText(dayRowKey(n), "");
    if (submit == 7)
        GameOver(won);
    else if (won)
        GameOver(true);
}

void Player::SubmitWordle2(int submit, const std::string& wordle) {
    if (submit < 2 || submit > 7) return;
    int n = submit - 1;
    std::string guess = store().getText(dayRowKey(n), "");
    ColorChangeStart(wordle, guess, n);
    bool won = store().getText(keys::wordle, "") == guess;
    if (submit == 7)
        GameOver(won);
    else if (won)
        GameOver(true);
}

void Player::KeyboardColor(const std::string& znak, Mark mark) {
    board_.markKey(znak, mark, theme_.look());
}

void Player::ResetKey() {
    end_.showShare(false);
    bool darkTheme = store().getInt(keys::dark, 0) != 0;
    board_.plainKeys(darkTheme ? palette::Theme::Dark : palette::Theme::Light);
}

// ---- The end of a game: the day's result and the end panel.

void Player::GameOver(bool win) {
    end_.showShare(true);
    setShown(disKey, true);
    SettingsStore& s = store();
    if (end_.count(s, win, dayResultKey())) ctx_.scheduler.invoke("OpenRate", 1.6);
    log().info(win ? "Win" : "Lose");
    end_.tell(win, s.getText(keys::wordle, ""), win ? theme_.correct() : theme_.lost(), czech());
    if (win && hardDay())
        setText(field("loseText"),
                czech() ? "Super, a v těžkém režimu!" : "Great, and in hard mode!");
    if (s.getInt(dayResultKey(), 0) == 0) noteFinished();
    s.setInt(dayResultKey(), win ? 1 : 2);
    ctx_.scheduler.cancelInvoke("ShowGameOver");
    ctx_.scheduler.invoke("ShowGameOver", 1.3);
}

void Player::ShowGameOver() {
    GetColorPanel();
    panels_.showEnd();
}

void Player::Share() {
    ShowGameOver();
}

void Player::CloseGameOver() {
    panels_.closeEnd();
}

void Player::VypnoutKonec() {
    ctx_.scheduler.cancelInvoke("ShowGameOver");
}

void Player::GetColorPanel() {
    // A scored tile passes on the colour it shows; a blank one the theme's empty cell.
    board_.copyToEndPanel(theme_.look(), Theme::lightBlank, Theme::darkBlank);
}

// ---- Sharing a finished day as text, and the invitation.

std::string Player::resultText() {
    std::string text =
        end_.resultText(board_, theme_.look(), slovo, store().getInt(keys::tryRow, 0),
                        store().getInt(keys::dark, 0) != 0, czech());
    // As other daily games mark it: the win kept every hint.
    const auto score = text.find("/6]");
    if (hardDay() && end_.plainField("gameOver") == "1" && score != std::string::npos)
        text.insert(score + 2, "*");
    return text;
}

void Player::ShareGame() {
    std::string text = resultText();
    ctx_.platform.share.shareText(text);
    ctx_.platform.share.copyToClipboard(text);
}

void Player::ShareLinkGame() {
    if (language::czechOrSlovak(ctx_.platform.device.language()))
        ctx_.platform.share.shareText("Česká slovní hra Kvelmo\n" +
                                      std::string(settings::storeShortLink) + " (Google Play)");
    else
        ctx_.platform.share.shareText(settings::storeListingUrl);
}

// ---- Rebuilding the board of the day on screen from the store.

void Player::ReloadColors() {
    theme_.applyScheme(store());
    int r = store().getInt(keys::tryRow, 1);
    if (r == 1) {
        for (int n = 1; n <= 6; ++n)
            EraseWord(n);
    } else if (r >= 2 && r <= 7) {
        for (int n = 1; n < r; ++n)
            Word(n);
        for (int n = r; n <= 6; ++n)
            EraseWord(n);
        for (int k = 2; k <= r; ++k)
            SubmitWordle2(k, store().getText(keys::wordle, ""));
    }
}

void Player::EraseWord(int n) {
    if (n < 1 || n > 6) return;
    store().setText(keys::workingRow(n), "");
    board_.eraseRow(n, theme_.ink());
}

void Player::Word(int n) {
    if (n < 1 || n > 6) return;
    // A stored row of the wrong length (a hand-edited store) fills what it has, no more.
    board_.fillRow(n, utf8::chars(store().getText(dayRowKey(n), "")));
}

// ---- The day label, the countdown to the next word, and the back key.

void Player::DostatCas() {
    DateTime now = ctx_.platform.clock.now();
    countdown_.setFrom(now);
    // Windows and tabs stay open overnight: the resync notices the new day.
    if (dayNumber(now, startDay_) != startDay_) dayChanged_ = true;
}

bool Player::rowInPlay() const {
    const int r = store().getInt(keys::tryRow, 1);
    const bool typing = r >= 1 && r <= 6 && !store().getText(keys::workingRow(r), "").empty();
    if (typing || ctx_.scheduler.running(&dayRoutines_)) return true;
    // A finished row's end panel is still to come or on screen, or a card waits for an answer:
    // the player sees it through, and the new day comes once it is closed.
    if (ctx_.scheduler.isInvoking("ShowGameOver")) return true;
    return panels_.cardShown();
}

void Player::moveToNewDay() {
    if (!dayChanged_ || leaving_ || rowInPlay()) return;
    // A fresh start of the screen: today's word, its rows, the arrows' range and a calendar
    // built anew when it next opens. What was played yesterday stays as it was stored.
    leaving_ = true;
    log().info("A new day: the daily screen starts again");
    ctx_.platform.navigator.loadScreen(screens::daily);
}

void Player::showDayLabel() {
    countdown_.showDayLabel(slovo, czech());
}

void Player::Update() {
    if (helpAfterConsent_ && ctx_.platform.consent.status() != ConsentStatus::Required) {
        helpAfterConsent_ = false;
        panels_.openHelp(store());
    }
    showDayLimits();
    syncAccess();
    countdown_.advance(ctx_.scheduler.deltaTime());
    if (!countdown_.runOut())
        showDayLabel();
    else
        DostatCas();
    if (panels_.endShown()) {
        if (!countdown_.runOut())
            countdown_.showOnEndPanel();
        else
            DostatCas();
    }
    if (ctx_.platform.device.backKeyPressed()) ctx_.platform.device.quit();
    moveToNewDay();
}

void Player::Slovooo() {
    slovo = dayNumber(ctx_.platform.clock.now(), slovo);
}

// ---- Moving between days: the day arrows and the way back to today's word; a calendar cell
// opens its day the same way (openDay).

void Player::CloseCalendar() {
    ctx_.scheduler.start(panels_.closeCalendar());
}

void Player::openDay(int day) {
    slovo = day;
    ResetTail();
    finishedDayGate(day);
    store().setText(keys::wordle, answerFor(day));
    restoreDay();
    setKeyBlocker(false);
    finishedDayGate(day);
}

void Player::finishedDayGate(int day) {
    const int result = store().getInt(dayResultKeyOf(day), 0);
    const bool finished = result == 1 || result == 2;
    store().setInt(keys::pouzejednou, finished ? 1 : 0);
    setKeyBlocker(finished);
}

void Player::setKeyBlocker(bool shown) {
    setShown(disKey, shown);
}

void Player::leaveDay() {
    ctx_.scheduler.stop(&dayRoutines_);
    ctx_.scheduler.cancelInvoke("ShowGameOver");
    // The same tiles and keys show the next day: they come to rest at once.
    board_.stopAnimations();
    stopAnimation(neni);
    // The row typed on the day left goes with it: the new day's row starts empty.
    setInteractable(buttonEnter, false);
}

void Player::restoreDay() {
    leaveDay();
    if (store().getText(dayRowKey(1), "").empty()) {
        ResetKey();
        for (int n = 1; n <= 6; ++n)
            EraseWord(n);
        store().setInt(keys::tryRow, 1);
        return;
    }
    store().setInt(keys::tryRow, firstEmptyRow());
    ResetKey();
    ReloadColors();
}

void Player::dayMove(int step) {
    if (step > 0 && slovo >= store().getInt(keys::newnew, 0)) return;
    if (step < 0 && slovo < 2) return;
    end_.showShare(false);
    openDay(slovo + step);
    if (Object* logo = ctx_.screen.findWithTag("Logo")) logo->fire("open2");
    ctx_.scheduler.cancelInvoke("ShowGameOver");
    showDayLimits();
}

void Player::showDayLimits() {
    // The arrows are the buttons around their themed icons.
    auto button = [this](const char* icon) {
        Object* o = field(icon);
        return o ? o->parent : nullptr;
    };
    setInteractable(button("nextIm"), slovo < store().getInt(keys::newnew, 0));
    setInteractable(button("beforeIm"), slovo >= 2);
}

void Player::ToLevelNext() {
    dayMove(1);
}

void Player::ToLevelBefore() {
    dayMove(-1);
}

void Player::DnesniSlovo() {
    Slovooo();
    openDay(slovo);
    // A finished today reopens its end-of-game panel, as scheduled by the restore.
    CloseCalendar();
}

void Player::AddSlovo() {
    ctx_.platform.browser.open(settings::suggestionFormUrl);
}

// ---- Themes and palettes, as the menu's buttons and the start apply them; the looks are Theme's.

void Player::SetDarkMode() {
    // The light logo of a start is a shade lighter than the menu's switch leaves it.
    showTheme(store().getInt(keys::dark, 0) == 1, Color::bytes(0, 0, 0, 220));
}

void Player::DarkMode() {
    showTheme(store().getInt(keys::dark, 0) == 0, Color::bytes(0, 0, 0, 255));
    ReloadColors();
}

void Player::showTheme(bool dark, const Color& lightLogo) {
    theme_.dress(dark, board_, lightLogo);
    if (dark)
        useDark();
    else
        useLight();
    store().setInt(keys::dark, dark ? 1 : 0);
}

void Player::useDark() {
    theme_.useDark(store(), board_);
    ctx_.scheduler.invoke("VypnoutKonec", 0.5);
}

void Player::useLight() {
    theme_.useLight(board_);
    ctx_.scheduler.invoke("VypnoutKonec", 0.5);
}

void Player::DarkCol(int variant) {
    store().setInt(keys::d, variant);
    theme_.showVariant(variant);
}

void Player::Barvoslepost() {
    store().setInt(keys::b, store().getInt(keys::b, 0) != 0 ? 0 : 1);
    theme_.applyScheme(store());
    ReloadColors();
    ctx_.scheduler.cancelInvoke("ShowGameOver");
}

void Player::ResetTail() {
    board_.clearTiles(Theme::emptyBoard(store().getInt(keys::dark, 0) == 1));
}

// ---- The rating's page, leaving the screen, and fitting the layout to the screen's shape.

void Player::RateApp() {
    panels_.closeRate();
    if (panels_.ratedWell()) ctx_.platform.browser.open(settings::ratingPageUrl);
}

// The language buttons and the introduction start the daily screen afresh: it loads the
// chosen language's lists and shows the introduction as at a first start.
void Player::SetCZ() {
    store().setInt(keys::vlastni, 1);
    store().setText(keys::jazyk, language::czech);
    ctx_.platform.navigator.loadScreen(screens::daily);
}

void Player::SetEN() {
    store().setInt(keys::vlastni, 1);
    store().setText(keys::jazyk, language::english);
    ctx_.platform.navigator.loadScreen(screens::daily);
}

void Player::GoToMenu() {
    ctx_.platform.navigator.loadScreen(screens::menu);
}

void Player::OpenPrivacy() {
    ctx_.platform.browser.open(settings::privacyPolicyUrl);
}

void Player::GdprOff() {
    store().setInt(keys::firstStart, 0);
    ctx_.platform.navigator.loadScreen(screens::daily);
}

void Player::CalcAspect() {
    Device& device = ctx_.platform.device;
    float aspect =
        static_cast<float>(device.screenHeight()) / static_cast<float>(device.screenWidth());
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(aspect));
    std::string text(buf);
    auto dot = text.find('.');
    if (dot != std::string::npos) text.replace(dot, 1, device.decimalSeparator());
    text = text.substr(0, 4);
    log().info(text);

    struct Fit {
        const char* aspect;
        float reference, y;
    };
    static const Fit table[] = {{"1.20", 820, 15}, {"1.25", 820, 30}, {"1.33", 800, 45},
                                {"1.40", 730, 35}, {"1.43", 730, 40}, {"1.44", 730, 45},
                                {"1.52", 700, 45}, {"1.60", 610, 10}, {"1.67", 600, 20},
                                {"1.78", 550, 20}};
    std::string key = text;
    if (key.size() == 4 && key[1] == ',') key[1] = '.';
    for (const Fit& f : table) {
        if (key != f.aspect) continue;
        setScalerReference(canvasScaler, {f.reference, f.reference});
        setPosition(PanelAll, {0, f.y});
        return;
    }
}

}  // namespace kv
