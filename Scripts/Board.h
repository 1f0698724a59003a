#pragma once
// The daily screen's board and keys: six rows of five tiles (word1 .. word6 their letters,
// panel1 .. panel6 their faces, panelIm1 .. panelIm6 their empty frames, afterPanel1 ..
// afterPanel6 the end panel's copy, row1 .. row6 each row's own object) and the on-screen keys
// (keyboard). It keeps the mark each tile and key shows, so that what a row scored is read from
// marks and never from a colour.
#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "Scripts/KeyMarks.h"
#include "state/Palette.h"
#include "ui/Context.h"

namespace kv {

class Board {
  public:
    using Row = std::vector<Object*>;  // five objects, left to right

    explicit Board(Fields fields);

    // Rows are numbered from 1, as the layout's fields and the store's rows are.
    const Row& letters(int row) const { return letters_[at(row)]; }
    const Row& tiles(int row) const { return tiles_[at(row)]; }
    Object* rowObject(int row) const { return rows_[at(row)]; }

    // A tile takes the face of `mark` in `look`, its letter a colour that reads on it, and its
    // frame goes.
    void showTile(int row, std::size_t i, Mark mark, palette::Look look, const Color& letter);
    // The mark tile i of a row shows in `now`: None for a blank tile, or one painted in a look
    // that no longer shows it.
    Mark markOf(int row, std::size_t i, palette::Look now) const;
    // Every tile and frame in one colour, no marks (a theme's empty board).
    void paintEmpty(const Color& c);
    // The tiles in one colour and no marks; the frames stay as they are.
    void clearTiles(const Color& c);
    // A row with its frames back and no letters, ready to be typed.
    void eraseRow(int row, const Color& ink);
    // A row's letters, as many as `chars` holds; the rest blank.
    void fillRow(int row, const std::vector<std::string>& chars);
    // The end panel's copy of the board: a scored tile's colour; a blank one the theme's blank
    // (none of its own before a theme is applied: the tile's colour).
    void copyToEndPanel(palette::Look look, const Color& lightBlank, const Color& darkBlank);
    // The tiles, frames, letters, rows and keys come to rest at once.
    void stopAnimations();

    // Every key named `letter` the precedence lets take `mark` shows it.
    void markKey(std::string_view letter, Mark mark, palette::Look look);
    // The keys as `theme` has them before anything is scored.
    void plainKeys(palette::Theme theme);
    // keyboard[A]: both keyboards have keys of the same names, and the shown one answers.
    Object* key(std::string_view name) const;
    // The on-screen keys and the mark each shows, for what reads the screen aloud.
    const std::vector<Object*>& keys() const { return keys_; }
    Mark keyMarkOf(const Object* key, palette::Look now) const {
        return keyMarks_.markOf(key, now);
    }

  private:
    // Callers keep to 1 .. 6; anything else reads as the nearest row rather than past the end.
    static std::size_t at(int row) { return static_cast<std::size_t>(std::clamp(row, 1, 6) - 1); }

    std::array<Row, 6> letters_, tiles_, frames_, endPanel_;
    std::array<Object*, 6> rows_{};
    std::vector<Object*> keys_;
    KeyMarks keyMarks_;
    // The marks the tiles show; a blank tile has none.
    std::unordered_map<const Object*, palette::Painted> tileMarks_;
};

}  // namespace kv
