/*
 * Plays a challenge board whose answer comes from a share code in the store instead of the day's
 * word. Start empties the rows and copies the code to the key that answer() reads, so it must run
 * before the first key press. SetLetter edits the current row in wordShare and, once a word is
 * accepted, moves tryShare on and calls SubmitWordle. That paints the tiles at once, leaves the
 * keys to a delayed routine, and ends the game on a win or after the sixth row.
 */
#include "Scripts/PlayerWithCode.h"

#include <algorithm>

#include "Scripts/RowEntry.h"
#include "state/HardMode.h"
#include "state/Keys.h"
#include "state/Screens.h"
#include "state/Utf8.h"
#include "state/WordList.h"

namespace kv {

PlayerWithCode::PlayerWithCode(ScreenContext& ctx, Binder& b) : ctx_(ctx) {
    for (int n = 1; n <= 6; ++n) {
        const std::string s = std::to_string(n);
        const auto row = static_cast<std::size_t>(n - 1);
        word[row] = bindFields(b, "word" + s, 5);
        panel[row] = bindFields(b, "panel" + s, 5);
        afterPanel[row] = bindFields(b, "afterPanel" + s, 5);
    }
    keyboard = bindKeys(b, "keyboard");
    // Has to follow bindKeys, which fills the list handed over here.
    keyMarks_.bind(keyboard);
    GameOverPanelBack = bindField(b, "GameOverPanelBack");
    GameOverPanel = bindField(b, "GameOverPanel");
    rightWord = bindField(b, "rightWord");
    loseText = bindField(b, "loseText");
    buttonEnter = bindField(b, "buttonEnter");
    badCode = bindField(b, "badCode");
    neni = bindField(b, "neni");
    // Named for the driver and the shape test only.
    for (const char* name : {"backButton", "logoText", "subtitle"})
        bindField(b, name);

    // Waking: the dictionary is ready before the screen starts.
    Resources& res = ctx_.platform.resources;
    std::string guesses = res.readText(b.text("englishGuesses"));
    std::string answers = res.readText(b.text("englishAnswers"));
    // The lists are split before the sets are built because the sets take the strings by move,
    // after which their contents can't be relied on.
    englishGuesses = splitWordList(guesses);
    englishAnswers = splitWordList(answers);
    englishGuessesHash = WordSet(std::move(guesses));
    englishAnswersHash = WordSet(std::move(answers));

    publish("GoToMenu", [this] { GoToMenu(); });
    publish("CreateWord", [this] { CreateWord(); });
    // The row number is captured by value, since the loop variable is gone by the time the
    // published action runs.
    for (int n = 1; n <= 6; ++n)
        publish("EraseWord" + std::to_string(n), [this, n] { EraseWord(n); });
}

void PlayerWithCode::Start() {
    for (int n = 1; n <= 6; ++n)
        EraseWord(n);
    // Rows count from 1. Once the sixth row is accepted this stands at 7, and SetLetter ignores
    // further keys.
    tryShare = 1;
    CreateWord();
    const std::string wordle = answer();
    log().info(wordle);
    // The menu only ever stores a word of its list; anything else came from a hand-edited
    // store and cannot be played, so the screen offers the way back instead of a board.
    setShown(badCode, utf8::length(wordle) != 5);
}

// Read from the store at each call, with an empty text when the key is missing. An empty answer
// fails the five-letter tests, so Start shows badCode and SetLetter takes no letters.
std::string PlayerWithCode::answer() const {
    return store().getText(keys::wordleShare, "");
}

void PlayerWithCode::CreateWord() {
    store().setText(keys::wordleShare, store().getText(keys::shareCode, ""));
}

void PlayerWithCode::EraseWord(int n) {
    if (n >= 1 && n <= 6) wordShare[static_cast<std::size_t>(n - 1)].clear();
}

// Judges a row only when press reports Enter. A word that is not in the guess list, or that breaks
// hard mode, leaves tryShare alone, so the player stays on the same row.
void PlayerWithCode::SetLetter(const std::string& key) {
    const int r = tryShare;
    if (r < 1 || r > 6) return;
    if (utf8::length(answer()) != 5) return;
    const bool backspace = key == "Backspace", enter = key == "Enter";
    // A key is one letter; anything longer would push the row past its five tiles.
    if (!backspace && !enter && utf8::length(key) != 1) return;

    const auto row = static_cast<std::size_t>(r - 1);
    // A reference into wordShare, so press edits the stored row itself. Hard mode compares it with
    // the rows before it: on row 3 the range covers the first two entries.
    std::string& typed = wordShare[row];
    if (entry::press(typed, key, {word[row], panel[row], buttonEnter}) == entry::Press::Enter) {
        // Hard mode holds the challenge to the rows before, as it does the day.
        const auto broken =
            store().getInt(keys::hardMode, 0) == 1 && englishGuessesHash.count(typed)
                ? hard::firstBroken(
                      hard::revealed(answer(), {wordShare.begin(), wordShare.begin() + r - 1}),
                      typed)
                : std::nullopt;
        // Only a word found in the guess list is tested against hard mode, so an unknown word gets
        // no message here and just fires BadWord on its tiles.
        if (broken && neni) {
            // Challenges are played in Czech.
            if (Object* t = neni->child("Text")) setText(t, hard::refusal(*broken, true));
            neni->fire("neni");
        }
        if (englishGuessesHash.count(typed) && !broken) {
            log().info("Je ve slovníku ");
            // Moved on before scoring, and also the sign the last line of this method uses to tell
            // that the row was accepted.
            tryShare = r + 1;
            if (r == 6) setInteractable(buttonEnter, true);
            SubmitWordle(r + 1, answer());
        } else {
            BadWord(panel[row]);
        }
    }
    entry::settle(typed, buttonEnter);
    // Comes after settle because typed still refers to the row just accepted, while the next row
    // is empty and must start with Enter switched off.
    if (tryShare == r + 1) setInteractable(buttonEnter, false);
}

void PlayerWithCode::BadWord(const Row& tiles) {
    for (Object* t : tiles)
        t->fire("BadWord");
}

// The row index is two less than the argument: 2 scores index 0, 7 scores index 5. ColorWait must
// run before GameOver, which copies the colours off the tiles.
void PlayerWithCode::SubmitWordle(int submit, const std::string& wordle) {
    if (submit < 2 || submit > 7) return;
    const auto row = static_cast<std::size_t>(submit - 2);
    ColorWait(wordle, wordShare[row], panel[row], word[row]);
    const bool won = answer() == wordShare[row];
    if (won || submit == 7) GameOver(won);
}

// Despite the name, the tiles are painted here without a wait; only the keys follow later. The
// loop stops at the shorter of marks and tiles, so a score with fewer marks leaves the remaining
// tiles as they were.
void PlayerWithCode::ColorWait(const std::string& wordle, const std::string& typed,
                               const Row& tiles, const Row& letters) {
    // The tiles' letters as laid out.
    const Color kLetter = Color::bytes(255, 255, 255, 255);
    const auto marks = scoring::challenge(wordle, typed);
    for (std::size_t i = 0; i < std::min(marks.size(), tiles.size()); ++i) {
        const Color face = palette::of(marks[i], look);
        setColor(tiles[i], face);
        if (i < letters.size()) setTextColor(letters[i], palette::letterOn(face, kLetter));
        tiles[i]->fire("NewLetter");
    }
    ctx_.scheduler.start(KeysFollow(utf8::chars(typed), marks));
}

// Takes its vectors by value because it resumes after ColorWait has returned and its locals are
// gone.
Routine PlayerWithCode::KeysFollow(std::vector<std::string> typed, std::vector<Mark> marks) {
    // The keys change as the tiles' new colours show, half-way through their flips.
    co_await WaitSeconds{kKeyFollows};
    for (std::size_t i = 0; i < std::min(marks.size(), typed.size()); ++i) {
        // A placed letter's key passes through yellow on its way to green, each change with
        // its own trigger.
        if (marks[i] == Mark::Correct) KeyboardColor(typed[i], Mark::Present);
        KeyboardColor(typed[i], marks[i]);
    }
}

void PlayerWithCode::KeyboardColor(const std::string& znak, Mark mark) {
    keyMarks_.mark(znak, mark, look, [&](Object& k) {
        paintKey(k, mark, look);
        k.fire("NewLetter");
    });
}

void PlayerWithCode::GameOver(bool win) {
    log().info(win ? "Win" : "Lose");
    setShown(GameOverPanelBack, true);
    setShown(GameOverPanel, true);
    setText(rightWord, answer());
    setColor(rightWord, win ? colorGreen : colorRed);
    setText(loseText, win ? "Super, jen tak dál!" : "Nevadí, vyjde to příště.");
    // The end panel repeats the board by copying the tiles' present colours. After a win on row 3,
    // rows 4 to 6 copy the colour of tiles that were never scored.
    for (std::size_t n = 0; n < 6; ++n)
        for (std::size_t i = 0; i < 5; ++i)
            setColor(afterPanel[n][i], colorOf(panel[n][i]));
}

void PlayerWithCode::GoToMenu() {
    ctx_.platform.navigator.loadScreen(screens::menu);
}

// Gives state as text by field name: "word1Share" returns the first row, and the two hash names
// return the number of words instead of the words. An unknown name yields nullopt, which keeps it
// distinct from a row that is empty.
std::optional<std::string> PlayerWithCode::plainField(std::string_view name) const {
    if (name == "tryShare") return std::to_string(tryShare);
    for (std::size_t n = 0; n < 6; ++n)
        if (name == "word" + std::to_string(n + 1) + "Share") return wordShare[n];
    if (name == "englishGuessesHash") return std::to_string(englishGuessesHash.size());
    if (name == "englishAnswersHash") return std::to_string(englishAnswersHash.size());
    if (name == "colorGreen") return colorGreen.str();
    if (name == "colorYellow") return colorYellow.str();
    if (name == "colorGray") return colorGray.str();
    if (name == "colorRed") return colorRed.str();
    return std::nullopt;
}

}  // namespace kv
