/*
 * Looks up mark, key and letter colours in one table and fits letters to the faces they are drawn
 * on. The public functions choose a table entry by mark and look, and find does the search.
 * contrast and letterOn work on relative luminance, while Painted::in compares an old colour with
 * the present one.
 */
#include "state/Palette.h"

#include <algorithm>
#include <cmath>

namespace kv::palette {

namespace {

enum class What : std::uint8_t {
    Correct,
    Present,
    Absent,
    CorrectHigh,
    PresentHigh,
    AbsentHigh,
    Lost,
    CorrectBand,
    PresentBand,
    LostBand,
    KeyFace,
    KeyLetter,
    TileLetter,
    DarkLetter
};
enum class AnyTheme : std::uint8_t { Unthemed, Dark, Light, Challenge, Any };
enum class AnyScheme : std::uint8_t { Normal, ColourBlind, Any };

struct Swatch {
    What what;
    AnyTheme theme;
    AnyScheme scheme;
    Color color;
};

// The rows come from the include, each expanded by KV_SWATCH. Their order matters: find takes the
// first match, so an exact row must stand before an Any row that also covers it.
constexpr Swatch kTable[] = {
#define KV_SWATCH(what, theme, scheme, r, g, b, a) \
    {What::what, AnyTheme::theme, AnyScheme::scheme, Color::bytes(r, g, b, a)},
#include "state/Palette.inc"
#undef KV_SWATCH
};

Color find(What what, Theme theme, Scheme scheme) {
    // The casts rely on AnyTheme and AnyScheme listing the same names in the same order as Theme
    // and Scheme, with Any after them.
    const auto t = static_cast<AnyTheme>(theme);
    const auto s = static_cast<AnyScheme>(scheme);
    for (const Swatch& w : kTable)
        if (w.what == what && (w.theme == t || w.theme == AnyTheme::Any) &&
            (w.scheme == s || w.scheme == AnyScheme::Any))
            return w.color;
    // No row matched: the caller gets a default Color.
    return {};
}

// Relative luminance of an sRGB colour: each channel is made linear first, then weighted, with
// green counting most.
double luminance(const Color& c) {
    auto linear = [](float f) {
        const double v = std::clamp(static_cast<double>(f), 0.0, 1.0);
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

}  // namespace

Color of(Mark mark, Look look) {
    const bool high = look.highContrast;
    switch (mark) {
        case Mark::Correct:
            return find(high ? What::CorrectHigh : What::Correct, look.theme, look.scheme);
        case Mark::Present:
            return find(high ? What::PresentHigh : What::Present, look.theme, look.scheme);
        case Mark::None:
        case Mark::Absent:
            break;
    }
    return find(high ? What::AbsentHigh : What::Absent, look.theme, look.scheme);
}

Pattern patternOf(Mark mark, Look look) {
    if (!look.highContrast) return Pattern::None;
    return mark == Mark::Present  ? Pattern::Dot
           : mark == Mark::Absent ? Pattern::Stripe
                                  : Pattern::None;
}

Color lost(Theme theme) {
    return find(What::Lost, theme, Scheme::Normal);
}

Color band(Mark mark, Look look) {
    switch (mark) {
        case Mark::Correct:
            return find(What::CorrectBand, look.theme, look.scheme);
        case Mark::Present:
            return find(What::PresentBand, look.theme, look.scheme);
        case Mark::None:
        case Mark::Absent:
            break;
    }
    return find(What::LostBand, look.theme, look.scheme);
}

Color keyFace(Theme theme) {
    return find(What::KeyFace, theme, Scheme::Normal);
}

Color keyLetter(Theme theme) {
    return find(What::KeyLetter, theme, Scheme::Normal);
}

Color tileLetter() {
    return find(What::TileLetter, Theme::Unthemed, Scheme::Normal);
}

double contrast(const Color& a, const Color& b) {
    const double la = luminance(a), lb = luminance(b);
    // The 0.05 keeps the divisor above zero; white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color letterOn(const Color& face, const Color& letter) {
    const Color dark = find(What::DarkLetter, Theme::Unthemed, Scheme::Normal);
    // Only a letter brighter than the dark one is ever replaced, so a letter that is already dark
    // stays whatever its contrast.
    const bool light = luminance(letter) > luminance(dark);
    return light && contrast(face, letter) < 3 ? dark : letter;
}

Color ruledOut(const Color& face, const Color& letter) {
    // Past half-way to the key: still legible, plainly not the bright letter of a key in play.
    constexpr float towardsKey = 0.55f;
    // A letter channel of 1.0 on a face of 0.2 becomes 0.56. Alpha is left out of the mixing.
    auto mix = [](float l, float f) { return l + (f - l) * towardsKey; };
    return {mix(letter.r, face.r), mix(letter.g, face.g), mix(letter.b, face.b), letter.a};
}

Mark Painted::in(Look now) const {
    if (mark == Mark::None) return mark;
    // Both colours are looked up afresh, so a new look that gives this mark the same colour keeps
    // the mark.
    return of(mark, look).sameBytes(of(mark, now)) ? mark : Mark::None;
}

}  // namespace kv::palette
