// Scoring a row against the answer and colouring tiles and keys.
#include "Scripts/Player.h"
#include "state/Keys.h"
#include "state/Scoring.h"
#include "state/Utf8.h"

namespace kv {

bool Player::scorable(const std::string& wordle, const std::string& typed) const {
    if (utf8::length(wordle) == 5 && utf8::length(typed) == 5) return true;
    log().info("Row '" + typed + "' against answer '" + wordle +
               "' is not five letters each; not scored");
    return false;
}

void Player::showMark(Object* tile, Object* frame, Object* letter, const std::string& key,
                      const scoring::Letter& mark) {
    setColor(tile, palette::of(mark.tile, look_));
    tileMarks_[tile] = {mark.tile, look_};
    KeyboardColor(key, mark.key);
    setTextColor(letter, colorWhite);
    setShown(frame, false);
}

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
        tiles[i]->fire("NewLetter");
        showMark(tiles[i], frames[i], texts[i], g[i], l);
        won = won && l.tile == Mark::Correct;
        // The row bounces once its last tile has turned.
        if (i == 4 && won && row) row->fire("Won");
        co_await WaitSeconds{0.2};
    }
    log().info(wordleCon);
}

void Player::ColorChangeStart(const std::string& wordle, const std::string& typed, const Row& tiles,
                              const Row& frames, const Row& texts) {
    if (!scorable(wordle, typed)) return;
    const auto score = scoring::daily(wordle, typed);
    const auto g = utf8::chars(typed);
    wordleCon = score->unplaced;
    log().info(wordleCon);
    for (std::size_t i = 0; i < 5; ++i)
        showMark(tiles[i], frames[i], texts[i], g[i], score->letters[i]);
    wordleCon = score->letters[4].unplaced;
}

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
    keyMarks_.mark(znak, mark, look_, [&](Object& k) { setColor(&k, palette::of(mark, look_)); });
}

void Player::ResetKey() {
    setShown(shareObj, false);
    bool darkTheme = store().getInt(keys::dark, 0) != 0;
    for (Object* k : keyboard) {
        setTextColor(k, darkTheme ? Color::bytes(255, 255, 255, 245) : Color::bytes(0, 0, 0, 245));
        setColor(k, darkTheme ? Color::bytes(30, 30, 30, 255) : Color::bytes(227, 232, 240, 255));
    }
    keyMarks_.clear();
}

}  // namespace kv
