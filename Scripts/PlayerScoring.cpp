// Scoring a row against the answer and colouring tiles and keys.
#include <algorithm>

#include "Scripts/Player.h"
#include "state/Keys.h"
#include "state/Utf8.h"

namespace kv {

namespace {

bool contains(const std::vector<std::string>& s, const std::string& c) {
    for (const auto& x : s)
        if (x == c) return true;
    return false;
}

std::string joined(const std::vector<std::string>& s) {
    std::string out;
    for (const auto& x : s)
        out += x;
    return out;
}

// The answer's characters at the positions not matched exactly, in order. "1" marks a match
// and is then removed, as a digit never occurs in a word.
std::vector<std::string> unmatched(const std::vector<std::string>& a,
                                   const std::vector<std::string>& g) {
    std::vector<std::string> con;
    // Reads g at a's positions, so g must be at least as long as a. SubmitWordle and
    // ColorChangeStart see to that by calling scorable first.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != g[i]) con.push_back(a[i]);
    return con;
}

}  // namespace

// The tile and key colour of guess letter i; takes the letter from `con` when it is handed
// out as yellow, so yellows go left to right, one per unplaced copy.
std::pair<Color, Color> Player::choose(const std::vector<std::string>& a,
                                       const std::vector<std::string>& g,
                                       std::vector<std::string>& con, std::size_t i) const {
    // Answer HELLO, guess LEVEL: con starts as H, L, L, O. The first L takes one L and is yellow,
    // E is green, V is grey, the second E finds no E in con and is grey, and the last L takes the
    // other L and is yellow.
    if (!contains(a, g[i])) return {colorGray, colorGray};
    // The key stays yellow under a green tile while another copy of the letter is still unplaced:
    // answer LEVEL, guess LUNAR turns the first tile green but the L key yellow, as con still
    // holds the last L.
    if (a[i] == g[i]) return {colorGreen, contains(con, g[i]) ? colorYellow : colorGreen};
    auto it = std::find(con.begin(), con.end(), g[i]);
    if (it == con.end()) return {colorGray, colorGray};
    con.erase(it);
    return {colorYellow, colorYellow};
}

// Counts characters, not bytes, since an accented letter takes two bytes in UTF-8. A pass makes
// indexes 0 to 4 valid in both words.
bool Player::scorable(const std::string& wordle, const std::string& typed) const {
    if (utf8::length(wordle) == 5 && utf8::length(typed) == 5) return true;
    log().info("Row '" + typed + "' against answer '" + wordle +
               "' is not five letters each; not scored");
    return false;
}

// The parameters are taken by value because the routine is suspended between tiles and outlives
// the call that started it; a reference to SubmitWordle's local guess would dangle.
Routine Player::ColorWait(std::string wordle, std::string typed, Row tiles, Row frames, Row texts) {
    auto a = utf8::chars(wordle);
    auto g = utf8::chars(typed);
    auto con = unmatched(a, g);
    for (std::size_t i = 0; i < 5; ++i) {
        auto [tile, key] = choose(a, g, con, i);
        wordleCon = joined(con);
        log().info(wordleCon);
        setColor(tiles[i], tile);
        tiles[i]->fire("NewLetter");
        KeyboardColor(g[i], key);
        setTextColor(texts[i], colorWhite);
        setShown(frames[i], false);
        co_await WaitSeconds{0.2};
    }
    log().info(wordleCon);
}

// Gives the same colours as ColorWait but in one call, without waits or events, for rows that are
// redrawn.
void Player::ColorChangeStart(const std::string& wordle, const std::string& typed, const Row& tiles,
                              const Row& frames, const Row& texts) {
    if (!scorable(wordle, typed)) return;
    auto a = utf8::chars(wordle);
    auto g = utf8::chars(typed);
    auto con = unmatched(a, g);
    wordleCon = joined(con);
    log().info(wordleCon);
    for (std::size_t i = 0; i < 5; ++i) {
        auto [tile, key] = choose(a, g, con, i);
        setColor(tiles[i], tile);
        KeyboardColor(g[i], key);
        setTextColor(texts[i], colorWhite);
        setShown(frames[i], false);
    }
    wordleCon = joined(con);
}

// `submit` is the row after the one just finished: 2 scores row 1, and 7 scores row 6, when no row
// is left and the game ends either way.
void Player::SubmitWordle(int submit, const std::string& wordle) {
    if (submit < 2 || submit > 7) return;
    int n = submit - 1;
    std::size_t r = static_cast<std::size_t>(n - 1);
    std::string guess = store().getText(dayRowKey(n), "");
    if (scorable(wordle, guess))
        ctx_.scheduler.start(ColorWait(wordle, guess, panel[r], panelIm[r], word[r]));
    bool won = store().getText(keys::wordle, "") == store().getText(dayRowKey(n), "");
    if (submit == 7)
        GameOver(won);
    else if (won)
        GameOver(true);
}

// ReloadColors replays each finished row through here, so a win among them calls GameOver again.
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

void Player::KeyboardColor(const std::string& znak, const Color& barva) {
    for (Object* k : keyboard) {
        if (k->name != znak) continue;
        Color current = colorOf(k);
        // A key only moves up: yellow gives way to green alone, and green stays. Any other colour,
        // grey included, is replaced.
        if (colorsEqual(current, colorYellow)) {
            if (barva.sameBytes(colorGreen)) setColor(k, barva);
        } else if (colorsEqual(current, colorGreen)) {
        } else {
            setColor(k, barva);
        }
    }
}

void Player::ResetKey() {
    setShown(shareObj, false);
    bool darkTheme = store().getInt(keys::dark, 0) != 0;
    for (Object* k : keyboard) {
        setTextColor(k, darkTheme ? Color::bytes(255, 255, 255, 245) : Color::bytes(0, 0, 0, 245));
        setColor(k, darkTheme ? Color::bytes(30, 30, 30, 255) : Color::bytes(227, 232, 240, 255));
    }
}

}  // namespace kv
