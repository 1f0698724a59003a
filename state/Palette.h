#pragma once
// The one table of the colours that show marks, and of the keys and letters drawn on them
// (state/Palette.inc).
#include "state/Scoring.h"
#include "ui/Color.h"

namespace kv::palette {

// Unthemed: the daily screen before its theme is applied. The challenge has a look of its own.
enum class Theme : std::uint8_t { Unthemed, Dark, Light, Challenge };
enum class Scheme : std::uint8_t { Normal, ColourBlind };

struct Look {
    Theme theme = Theme::Unthemed;
    Scheme scheme = Scheme::Normal;
    // Darker marks under white letters (7:1), and a pattern beside the colour.
    bool highContrast = false;
};

// The colour of a mark; a mark of None has no colour of its own and reads as Absent's.
Color of(Mark mark, Look look);
// What tells a mark apart by more than its hue in the high-contrast look: a dot on a letter
// placed elsewhere, a stripe on one not in the word; drawn in the letter's colour.
enum class Pattern : std::uint8_t { None, Dot, Stripe };
Pattern patternOf(Mark mark, Look look);
// The answer's colour after a lost game, and a lost day's in the calendar.
Color lost(Theme theme);

// The darker band of a calendar day: won (Correct), in progress (Present), lost (any other).
Color band(Mark mark, Look look);

// A plain key of a theme: its face and its letter.
Color keyFace(Theme theme);
Color keyLetter(Theme theme);
// The letter on a scored tile, before it is fitted to the tile (letterOn).
Color tileLetter();

// The contrast ratio of two colours (1 to 21), by their relative luminance; alpha is not
// counted.
double contrast(const Color& a, const Color& b);
// `letter` on a face of colour `face`; a light letter that reads under 3:1 there is drawn dark.
Color letterOn(const Color& face, const Color& letter);
// The letter of a ruled-out key: dimmed towards its key, so that it reads as out of play and
// never as an untried key, in either theme.
Color ruledOut(const Color& face, const Color& letter);

// A mark as it was painted on a tile or a key. Once the look changes the colour of the mark
// (another theme's grey, the colour-blind palette), the old paint no longer shows it.
struct Painted {
    Mark mark = Mark::None;
    Look look;
    Mark in(Look now) const;
};

}  // namespace kv::palette
