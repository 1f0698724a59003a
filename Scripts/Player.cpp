#include "Scripts/Player.h"

#include "state/Format.h"
#include "state/Keys.h"
#include "state/Language.h"
#include "state/Repairs.h"
#include "state/Utf8.h"
#include "state/WordList.h"

namespace kv {

namespace {

// Texts and buttons that nothing else binds, for the look tests and the driver to find.
const char* const kOwnLabels[] = {"shareText", "czechText",  "englishText",
                                  "rateText",  "VaskaFixOk", "SypkaFixOk"};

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
    publish("ResetTail", [this] { ResetTail(); });
    publish("CalcAspect", [this] { CalcAspect(); });
    publish("OpenHelp", [this] { panels_.openHelp(store()); });
    publish("CloseHelp", [this] { panels_.closeHelp(); });
    publish("OpenMenu", [this] { panels_.openMenu(); });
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

}  // namespace kv
