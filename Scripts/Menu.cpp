/*
 * Loads two word lists, then runs the menu's panels and the exchange of challenge codes.
 * CreateWordle draws an answer, stores it plain and shifted, and shows the shifted form; Keyboard
 * gathers a friend's code, and join shifts it back and looks it up among the guess words. Both
 * routes leave the word and its code under the same two store keys, which must be written before
 * the challenge screen loads. Caesar hands its result over through the shareCode member, so
 * callers read that member straight after the call. Update keeps the consent row and the countdown
 * current on each frame.
 */
#include "Scripts/Menu.h"

#include <algorithm>

#include "Scripts/RowEntry.h"
#include "Scripts/Settings.h"
#include "state/Caesar.h"
#include "state/Counters.h"
#include "state/Format.h"
#include "state/Keys.h"
#include "state/Language.h"
#include "state/Screens.h"
#include "state/Utf8.h"
#include "state/WordList.h"

namespace kv {

namespace {

// The tile rows and the typed code share this length, so every index below it is valid in word1,
// word2, panel and panel2.
constexpr std::size_t kCodeLength = entry::kLetters;

// The menu's lists hold words only: a stray double space or an empty file must not become a
// word that a draw could pick.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> out;
    for (auto& w : splitWordList(text))
        if (!w.empty()) out.push_back(std::move(w));
    return out;
}

// The set of the list's words: the shipped lists are sorted, so it searches their text where
// it lies, with no copy of each word.
WordSet setOf(const std::vector<std::string>& words) {
    // An empty list gives an empty set, in which no code can be found.
    if (words.empty()) return {};
    std::string text;
    // Joins the words with single spaces: "AB" and "CD" become "AB CD". The first word gets no
    // space before it, because text is still empty then.
    for (const auto& w : words)
        text.append(text.empty() ? "" : " ").append(w);
    return WordSet(std::move(text));
}

}  // namespace

Menu::Menu(ScreenContext& ctx, Binder& b) : ctx_(ctx) {
    Resources& res = ctx_.platform.resources;
    // The lists are read first because the two sets further down are built from them.
    englishGuesses = wordsOf(res.readText(b.text("menuGuesses")));
    englishAnswers = wordsOf(res.readText(b.text("menuAnswers")));

    text = bindField(b, "text");
    buttonEnter = bindField(b, "buttonEnter");
    panelCreate = bindField(b, "panelCreate");
    panelMenu = bindField(b, "panelMenu");
    panelCode = bindField(b, "panelCode");
    word1 = bindFields(b, "word1", kCodeLength);
    word2 = bindFields(b, "word2", kCodeLength);
    panel = bindFields(b, "panel", kCodeLength);
    panel2 = bindFields(b, "panel2", kCodeLength);
    statPanel = bindField(b, "statPanel");
    helpPanel = bindField(b, "helpPanel");
    panelpanel = bindField(b, "panelpanel");
    // These labels have no member of their own: binding them here is what lets Start and OpenStats
    // find them later by name through boundObject.
    for (const char* name : {"played", "winPercent", "currentStreak", "MaxStreak"})
        bindField(b, name);
    for (int k = 1; k <= 6; ++k)
        bindField(b, "text" + std::to_string(k));
    timerText = bindField(b, "timerText");
    consentRow = bindField(b, "consentRow");
    consentText = bindField(b, "consentText");
    for (Object* k : bindKeys(b, "keyboard")) {
        // The length is counted in characters, not bytes, so a key with an accented letter, two
        // bytes long in UTF-8, still counts as one letter.
        if (k->name != "Enter" && k->name != "Backspace" && utf8::length(k->name) == 1)
            letterKeys_.insert(k->name);
    }

    // Waking, before the first frame.
    const std::string lang = language::primary(ctx_.platform.device.language());
    // The device's language only goes to the log here; no text or list is chosen by it.
    if (lang == "cs")
        log().info("This system is in Czech. ");
    else if (lang == "en")
        log().info("This system is in English. ");
    englishGuessesHash = setOf(englishGuesses);
    englishAnswersHash = setOf(englishAnswers);
    ctx_.platform.device.setTargetFrameRate(60);

    publish("DailyWordle", [this] { DailyWordle(); });
    publish("StartGame", [this] { StartGame(); });
    publish("CreateWordle", [this] { CreateWordle(); });
    publish("Reroll", [this] { Reroll(); });
    publish("ShareCode", [this] { ShareCode(); });
    publish("CreateWordleCreate", [this] { CreateWordleCreate(); });
    publish("JoinGame", [this] { JoinGame(); });
    publish("JoinGameCreate", [this] { JoinGameCreate(); });
    publish("GoBack", [this] { GoBack(); });
    publish("OpenHelp", [this] { OpenHelp(); });
    publish("CloseHelp", [this] { CloseHelp(); });
    publish("OpenStats", [this] { OpenStats(); });
    publish("CloseStats", [this] { CloseStats(); });
    publish("ConsentOptions", [this] { ConsentOptions(); });
}

// Subtracts the time of day from a day of 86400 seconds: at 22:30:15 that is 86400 - 81015 = 5385
// seconds. Exactly at midnight it gives the full 86400, not 0. The end member plays no part in the
// sum.
double Menu::untilMidnight() {
    now = ctx_.platform.clock.now();
    end = DateTime{now.year, now.month, now.day}.addDays(1);
    return 86400.0 - (3600.0 * now.hour + 60.0 * now.minute + now.second);
}

void Menu::Start() {
    // Must come before the day label, which reads the now member that this call sets.
    timer = untilMidnight();
    setText(text, "SLOVO: " + std::to_string(now.dayOfYear()) + ".");
    for (int k = 1; k <= 6; ++k)
        setText(boundObject("text" + std::to_string(k)),
                std::to_string(counters::shown(store().getInt(keys::score(k), 0))));
}

void Menu::showConsent() {
    const ConsentService& consent = ctx_.platform.consent;
    const bool shown = consent.privacyOptionsRequired();
    // This runs on every frame, so the row is switched only when its state really changes.
    if (shown != isShown(consentRow)) setShown(consentRow, shown);
    if (!shown) return;
    // With no language stored the row reads in English.
    const bool cz = store().getText(keys::jazyk, "en") == "cz";
    // Any status other than Obtained is worded as declined.
    const bool agreed = consent.status() == ConsentStatus::Obtained;
    setText(consentText,
            cz ? (agreed ? "Reklama: souhlasíte · změnit" : "Reklama: nesouhlasíte · změnit")
               : (agreed ? "Ads: you agreed · change" : "Ads: you declined · change"));
}

void Menu::ConsentOptions() {
    // The same condition that shows the row, asked again because the answer may have changed since
    // the last frame.
    if (!ctx_.platform.consent.privacyOptionsRequired()) return;
    // The platform may answer after this menu is gone. alive_ dies with the menu, so an expired
    // pointer tells the callback not to touch this.
    std::weak_ptr<int> alive = alive_;
    ctx_.platform.consent.showPrivacyOptionsForm([this, alive](const ServiceError& error) {
        if (alive.expired()) return;
        // A failed form is only logged; no new consent check is scheduled for it.
        if (!error.empty()) return log().error(error);
        // The banner's watch follows the new answer at once.
        ctx_.scheduler.invoke("CheckConsentStatus", 0);
    });
}

void Menu::Update() {
    showConsent();
    timer -= ctx_.scheduler.deltaTime();
    // Whole seconds toward zero; a time already past midnight is never split.
    cas = format::countdown(timer > 0 ? std::min(timer, 86400.0) : 0.0);
    // On the frame the timer drops below zero the label keeps its last text and the clock is read
    // again; the next frame draws the new day's countdown. With 0.01 s left and a frame of 0.016
    // s, the timer becomes -0.006 and is reset.
    if (timer >= 0)
        setText(timerText, cas);
    else
        timer = untilMidnight();
}

void Menu::DailyWordle() {
    ctx_.platform.navigator.loadScreen(screens::daily);
}
void Menu::StartGame() {
    ctx_.platform.navigator.loadScreen(screens::daily);
}

void Menu::CreateWordle() {
    // Drops a friend's code typed halfway, and the previous challenge's code, before a new one is
    // made.
    code.clear();
    shareCode.clear();
    setShown(panelMenu, false);
    // One of the two challenge panels at a time: each covers the other's keys.
    setShown(panelCode, false);
    setShown(panelCreate, true);
    // Checked before the draw, since even the fallback to entry 0 needs a list with at least one
    // word.
    if (englishAnswers.empty()) {
        log().error("the challenge's answer list is empty");
        return;
    }
    const int n = static_cast<int>(englishAnswers.size());
    const int i = ctx_.platform.random.range(0, n);
    // A random source outside its range must not read past the list.
    store().setText(keys::shareCode,
                    englishAnswers[static_cast<std::size_t>(i >= 0 && i < n ? i : 0)]);
    // Fills shareCode, which the next line stores; swapping the two would store the cleared, empty
    // code.
    Caesar(store().getText(keys::shareCode, ""), settings::codeShift);
    store().setText(keys::shareCodeCrypted, shareCode);
    log().info(store().getText(keys::shareCode, ""));
    log().info(store().getText(keys::shareCodeCrypted, ""));
    // Split by characters so that a letter of several bytes fills one tile. Missing letters leave
    // blank tiles, and only the tiles are upper-cased: shareCode stays as Caesar made it.
    const auto chars = utf8::chars(shareCode);
    for (std::size_t k = 0; k < kCodeLength; ++k) {
        setText(word2[k], k < chars.size() ? utf8::toUpper(chars[k]) : "");
        panel2[k]->fire("NewLetter");
    }
}

// Repeats the whole creation, so the new word and code replace the stored pair. The draw does not
// exclude the previous word, which may come up again.
void Menu::Reroll() {
    CreateWordle();
}

// A positive shift makes a code and the negative one undoes it. Both directions overwrite
// shareCode, so after join it holds the decoded word, not a code to share.
void Menu::Caesar(const std::string& value, int shift) {
    shareCode = caesar(value, shift, settings::caesarPairs);
}

void Menu::ShareCode() {
    ctx_.platform.share.shareText(shareCode);
}

void Menu::CreateWordleCreate() {
    ctx_.platform.navigator.loadScreen(screens::challenge);
}
void Menu::JoinGameCreate() {
    ctx_.platform.navigator.loadScreen(screens::challenge);
}

void Menu::JoinGame() {
    code.clear();
    shareCode.clear();
    setShown(panelMenu, false);
    setShown(panelCreate, false);
    setShown(panelCode, true);
    for (Object* o : word1)
        setText(o, "");
    // A code left typed on an earlier visit is gone, and so is the enter it allowed.
    setInteractable(buttonEnter, false);
}

void Menu::Keyboard(const std::string& key) {
    // Only the panel's own keys make a code, so a code in the store is always one the keyboard
    // could type.
    const bool letter = key != "Backspace" && key != "Enter";
    if (!letter || letterKeys_.count(key)) {
        // The press edits code in place, so the log and join see it with this key already applied.
        switch (entry::press(code, key, {word1, panel, buttonEnter})) {
            case entry::Press::Grown:
                log().info(code);
                break;
            case entry::Press::Enter:
                join();
                break;
            case entry::Press::Erased:
            case entry::Press::Ignored:
                break;
        }
    }
    // Runs after every press, ignored keys and refused codes included, so the enter button is
    // judged by the code as it now stands.
    entry::settle(code, buttonEnter);
}

void Menu::join() {
    Caesar(code, -settings::codeShift);
    const std::string decoded = utf8::toUpper(shareCode);
    // Looked up among the guess words, not the answers, so a code may carry any word that list
    // accepts.
    if (englishGuessesHash.count(decoded)) {
        log().info("Je ve slovníku ");
        // Stored before the screen changes. An unknown code skips all of this: the store keeps its
        // earlier challenge and the code panel stays open.
        store().setText(keys::shareCode, decoded);
        store().setText(keys::shareCodeCrypted, utf8::toUpper(code));
        JoinGameCreate();
    } else {
        log().info("Není ve slovníku");
    }
}

// Leaves code and shareCode as they are; CreateWordle and JoinGame clear them on the way in.
void Menu::GoBack() {
    setShown(panelCode, false);
    setShown(panelCreate, false);
    setShown(panelMenu, true);
}

void Menu::OpenHelp() {
    setShown(helpPanel, true);
    // panelpanel is shared with the statistics, and closing either of the two panels hides it.
    setShown(panelpanel, true);
}
void Menu::CloseHelp() {
    setShown(helpPanel, false);
    setShown(panelpanel, false);
}

void Menu::OpenStats() {
    SettingsStore& s = store();
    const float played = counters::shown(s.getFloat(keys::playedGames, 0));
    setText(boundObject("played"), format::general(played));
    // Guards the division: with no games played, prumer keeps its earlier value, which is 0 at
    // first.
    if (played != 0)
        prumer = format::winPercent(counters::shown(s.getFloat(keys::winGames, 0)), played);
    setText(boundObject("winPercent"), format::wholeRounded(prumer));
    setText(boundObject("currentStreak"),
            std::to_string(counters::shown(s.getInt(keys::maxScore, 0))));
    setText(boundObject("MaxStreak"),
            std::to_string(counters::shown(s.getInt(keys::maxStreak, 0))));
    setShown(statPanel, true);
    setShown(panelpanel, true);
}
void Menu::CloseStats() {
    setShown(statPanel, false);
    setShown(panelpanel, false);
}

// Reports the members by name as text. The word lists and sets answer with their size, not their
// words, and an unknown name gives nullopt.
std::optional<std::string> Menu::plainField(std::string_view name) const {
    if (name == "now") return now.str();
    if (name == "end") return end.str();
    if (name == "cas") return cas;
    if (name == "timer") return format::general(timer);
    if (name == "prumer") return format::general(prumer);
    if (name == "code") return code;
    if (name == "shareCode") return shareCode;
    if (name == "englishGuesses") return std::to_string(englishGuesses.size());
    if (name == "englishAnswers") return std::to_string(englishAnswers.size());
    if (name == "englishGuessesHash") return std::to_string(englishGuessesHash.size());
    if (name == "englishAnswersHash") return std::to_string(englishAnswersHash.size());
    return std::nullopt;
}

}  // namespace kv
