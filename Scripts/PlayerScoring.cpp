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

}  // namespace kv
