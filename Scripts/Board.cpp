/*
 * Holds the objects of the daily board and changes their look row by row, while tileMarks_
 * remembers which mark each scored tile was given and in which look. showTile writes colour and
 * mark together, and the two methods that blank the tiles drop the marks, so the two stay in step.
 * markOf and copyToEndPanel then read the marks to tell scored tiles from blank ones. Marks on the
 * keys are left to KeyMarks.
 */
#include "Scripts/Board.h"

namespace kv {

Board::Board(Fields f) {
    for (std::size_t n = 0; n < 6; ++n) {
        // Arrays count from 0 and layout fields from 1: n = 0 binds word1, panel1, panelIm1,
        // afterPanel1 and row1.
        const std::string s = std::to_string(n + 1);
        letters_[n] = f.many("word" + s, 5);
        tiles_[n] = f.many("panel" + s, 5);
        frames_[n] = f.many("panelIm" + s, 5);
        endPanel_[n] = f.many("afterPanel" + s, 5);
        rows_[n] = f.one("row" + s);
    }
    keys_ = f.keys("keyboard");
    // KeyMarks gets its own copy of the list, so keys_ has to be filled first.
    keyMarks_.bind(keys_);
}

// The index i is not checked, unlike the row, so it must lie within the row.
void Board::showTile(int row, std::size_t i, Mark mark, palette::Look look, const Color& letter) {
    Object* tile = tiles(row)[i];
    const Color face = palette::of(mark, look);
    setColor(tile, face);
    tileMarks_[tile] = {mark, look};
    setTextColor(letters(row)[i], palette::letterOn(face, letter));
    setShown(frames_[at(row)][i], false);
}

Mark Board::markOf(int row, std::size_t i, palette::Look now) const {
    const auto it = tileMarks_.find(tiles(row)[i]);
    return it == tileMarks_.end() ? Mark::None : it->second.in(now);
}

void Board::paintEmpty(const Color& c) {
    tileMarks_.clear();
    for (std::size_t n = 0; n < 6; ++n) {
        for (Object* t : tiles_[n])
            setColor(t, c);
        for (Object* f : frames_[n])
            setColor(f, c);
    }
}

void Board::clearTiles(const Color& c) {
    tileMarks_.clear();
    for (const Row& r : tiles_)
        for (Object* t : r)
            setColor(t, c);
}

// Undoes the hidden frames showTile leaves; tile colours and marks are not touched here.
void Board::eraseRow(int row, const Color& ink) {
    for (Object* f : frames_[at(row)])
        setShown(f, true);
    for (Object* t : letters(row)) {
        setColor(t, ink);
        setText(t, "");
    }
}

void Board::fillRow(int row, const std::vector<std::string>& chars) {
    const Row& r = letters(row);
    // Three characters in a row of five fill tiles 0 to 2 and empty 3 and 4, so no old letters
    // remain.
    for (std::size_t i = 0; i < r.size(); ++i)
        setText(r[i], i < chars.size() ? chars[i] : "");
}

void Board::copyToEndPanel(palette::Look look, const Color& lightBlank, const Color& darkBlank) {
    for (std::size_t i = 0; i < 5; ++i) {
        for (std::size_t n = 0; n < 6; ++n) {
            Object* tile = tiles_[n][i];
            const auto mark = tileMarks_.find(tile);
            Color c = colorOf(tile);
            // A tile without a mark takes the theme's blank; with neither theme set, c keeps the
            // colour read from the tile.
            if (mark == tileMarks_.end() || mark->second.mark == Mark::None) {
                if (look.theme == palette::Theme::Dark) c = darkBlank;
                if (look.theme == palette::Theme::Light) c = lightBlank;
            }
            setColor(endPanel_[n][i], c);
        }
    }
}

void Board::stopAnimations() {
    for (std::size_t n = 0; n < 6; ++n) {
        for (const Row* r : {&tiles_[n], &frames_[n], &letters_[n]})
            for (Object* o : *r)
                stopAnimation(o);
        stopAnimation(rows_[n]);
    }
    for (Object* k : keys_)
        stopAnimation(k);
}

void Board::markKey(std::string_view letter, Mark mark, palette::Look look) {
    // The lambda can capture by reference because KeyMarks calls it before mark returns.
    keyMarks_.mark(letter, mark, look, [&](Object& k) { paintKey(k, mark, look); });
}

void Board::plainKeys(palette::Theme theme) {
    paintPlainKeys(keys_, theme);
    keyMarks_.clear();
}

// A visible key wins; failing that, the first hidden one of that name is returned, and null if no
// key has it.
Object* Board::key(std::string_view name) const {
    Object* any = nullptr;
    for (Object* o : keys_) {
        if (o->name != name) continue;
        if (o->activeInHierarchy()) return o;
        if (!any) any = o;
    }
    return any;
}

}  // namespace kv
