// Scoring a row against the answer and colouring tiles and keys.
#include "Scripts/Player.h"
#include "state/Keys.h"
#include "state/Scoring.h"
#include "state/Utf8.h"

namespace kv {

// Length is counted with utf8::length, not in bytes, so an accented letter is one letter here. A
// failed check only drops the colouring of that row: both submit methods still go on to their win
// test.
bool Player::scorable(const std::string& wordle, const std::string& typed) const {
    if (utf8::length(wordle) == 5 && utf8::length(typed) == 5) return true;
    log().info("Row '" + typed + "' against answer '" + wordle +
               "' is not five letters each; not scored");
    return false;
}

// Besides painting, this notes in tileMarks_ the mark together with the look it was painted in.
// paintBoard and ResetTail clear that record when they paint the tiles plain, so any other plain
// repaint has to do the same.
void Player::showTile(Object* tile, Object* frame, Object* letter, Mark mark) {
    const Color face = palette::of(mark, look_);
    setColor(tile, face);
    tileMarks_[tile] = {mark, look_};
    setTextColor(letter, palette::letterOn(face, colorWhite));
    setShown(frame, false);
}

void Player::showMark(Object* tile, Object* frame, Object* letter, const std::string& key,
                      const scoring::Letter& mark) {
    showTile(tile, frame, letter, mark.tile);
    KeyboardColor(key, mark.key);
}

// A coroutine that outlives the call which starts it, hence the strings and rows are taken by
// value: references would dangle after the first wait.
Routine Player::ColorWait(std::string wordle, std::string typed, Row tiles, Row frames, Row texts,
                          Object* row) {
    const auto score = scoring::daily(wordle, typed);
    if (!score) co_return;
    const auto g = utf8::chars(typed);
    bool won = true;
    for (std::size_t i = 0; i < 5; ++i) {
        const scoring::Letter& l = score->letters[i];
        wordleCon = l.unplaced;
        log().info(wordleCon);
        // Read before the tile turns, so that the closing wait can take off the time already
        // spent. If the wait for the key took 0.13 s, 0.07 s is left of the 0.2 s step.
        const double turned = ctx_.scheduler.now();
        tiles[i]->fire("NewLetter");
        showTile(tiles[i], frames[i], texts[i], l.tile);
        won = won && l.tile == Mark::Correct;
        // The row bounces once its last tile has turned.
        if (i == 4 && won && row) row->fire("Won");
        // The key changes as its tile's new colour shows.
        co_await WaitSeconds{kKeyFollows};
        KeyboardColor(g[i], l.key);
        // The next tile keeps its step of 0.2 s from this one, whatever the frames.
        co_await WaitSeconds{turned + 0.2 - ctx_.scheduler.now()};
    }
    log().info(wordleCon);
}

// The version without waits, reached through SubmitWordle2 when rows are replayed. The scorable
// test has to come first because the score is read below with no test of its own.
void Player::ColorChangeStart(const std::string& wordle, const std::string& typed, const Row& tiles,
                              const Row& frames, const Row& texts) {
    if (!scorable(wordle, typed)) return;
    const auto score = scoring::daily(wordle, typed);
    const auto g = utf8::chars(typed);
    // After the loop this moves on to the fifth letter's value, the same one ColorWait ends with.
    wordleCon = score->unplaced;
    log().info(wordleCon);
    for (std::size_t i = 0; i < 5; ++i)
        showMark(tiles[i], frames[i], texts[i], g[i], score->letters[i]);
    wordleCon = score->letters[4].unplaced;
}

// The argument is the number of the row after the one entered: 2 scores row 1 at index 0, and 7
// scores row 6 at index 5. The result is judged from the store straight away, without waiting for
// the colouring routine to finish.
void Player::SubmitWordle(int submit, const std::string& wordle) {
    if (submit < 2 || submit > 7) return;
    int n = submit - 1;
    std::size_t r = static_cast<std::size_t>(n - 1);
    std::string guess = store().getText(dayRowKey(n), "");
    if (scorable(wordle, guess))
        ctx_.scheduler.start(ColorWait(wordle, guess, panel[r], panelIm[r], word[r], rows[r]),
                             &dayRoutines_);
    bool won = store().getText(keys::wordle, "") == store().getText(dayRowKey(n), "");
    if (submit == 7)
        GameOver(won);
    else if (won)
        GameOver(true);
}

// ReloadColors calls this for rows in rising order, so reopening a finished day reaches GameOver
// again.
void Player::SubmitWordle2(int submit, const std::string& wordle) {
    if (submit < 2 || submit > 7) return;
    int n = submit - 1;
    std::size_t r = static_cast<std::size_t>(n - 1);
    std::string guess = store().getText(dayRowKey(n), "");
    ColorChangeStart(wordle, guess, panel[r], panelIm[r], word[r]);
    bool won = store().getText(keys::wordle, "") == guess;
    if (submit == 7)
        GameOver(won);
    else if (won)
        GameOver(true);
}

void Player::KeyboardColor(const std::string& znak, Mark mark) {
    keyMarks_.mark(znak, mark, look_, [&](Object& k) { paintKey(k, mark, look_); });
}

// A ruled-out key takes its letter colour from a separate palette rule; the other marks pick a
// letter that suits the face. PlayerWithCode paints its keys with this function too.
void paintKey(Object& key, Mark mark, palette::Look look) {
    const Color face = palette::of(mark, look);
    const Color letter = palette::keyLetter(look.theme);
    setColor(&key, face);
    setTextColor(&key, mark == Mark::Absent ? palette::ruledOut(face, letter)
                                            : palette::letterOn(face, letter));
}

// Changes the paint alone. The callers clear keyMarks_ afterwards, otherwise marks from before
// would outlive the colours that showed them.
void paintPlainKeys(const std::vector<Object*>& keys, palette::Theme theme) {
    for (Object* k : keys) {
        setTextColor(k, palette::keyLetter(theme));
        setColor(k, palette::keyFace(theme));
    }
}

void Player::ResetKey() {
    setShown(shareObj, false);
    bool darkTheme = store().getInt(keys::dark, 0) != 0;
    paintPlainKeys(keyboard, darkTheme ? palette::Theme::Dark : palette::Theme::Light);
    keyMarks_.clear();
}

}  // namespace kv
