#include "state/Palette.h"

namespace kv::palette {

namespace {

enum class What : std::uint8_t { Correct, Present, Absent, Lost };
enum class AnyTheme : std::uint8_t { Unthemed, Dark, Light, Challenge, Any };
enum class AnyScheme : std::uint8_t { Normal, ColourBlind, Any };

struct Swatch {
    What what;
    AnyTheme theme;
    AnyScheme scheme;
    Color color;
};

constexpr Swatch kTable[] = {
#define KV_SWATCH(what, theme, scheme, r, g, b, a) \
    {What::what, AnyTheme::theme, AnyScheme::scheme, Color::bytes(r, g, b, a)},
#include "state/Palette.inc"
#undef KV_SWATCH
};

Color find(What what, Theme theme, Scheme scheme) {
    const auto t = static_cast<AnyTheme>(theme);
    const auto s = static_cast<AnyScheme>(scheme);
    for (const Swatch& w : kTable)
        if (w.what == what && (w.theme == t || w.theme == AnyTheme::Any) &&
            (w.scheme == s || w.scheme == AnyScheme::Any))
            return w.color;
    return {};
}

}  // namespace

Color of(Mark mark, Look look) {
    switch (mark) {
        case Mark::Correct:
            return find(What::Correct, look.theme, look.scheme);
        case Mark::Present:
            return find(What::Present, look.theme, look.scheme);
        case Mark::None:
        case Mark::Absent:
            break;
    }
    return find(What::Absent, look.theme, look.scheme);
}

Color lost(Theme theme) {
    return find(What::Lost, theme, Scheme::Normal);
}

Mark Painted::in(Look now) const {
    if (mark == Mark::None) return mark;
    return of(mark, look).sameBytes(of(mark, now)) ? mark : Mark::None;
}

}  // namespace kv::palette
