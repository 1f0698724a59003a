#pragma once
// The daily screen's looks: the dark and the light theme (SetDarkMode, DarkMode), the dark
// background's three variants (DarkCol1 .. DarkCol3) and the colour-blind palette
// (Barvoslepost). It colours every themed element by name and keeps the colours in play
// (colorGreen, colorYellow, colorGray, colorBlack).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/Board.h"
#include "state/Palette.h"
#include "ui/Context.h"

namespace kv {

class Theme {
  public:
    // cam, darkBox, darkButton, contrasButton, logoText, darkSel1 .. darkSel3, the sprites
    // darkSprite and lightSprite, and every element the themes colour.
    explicit Theme(Fields fields);

    palette::Look look() const { return look_; }
    // A switch's picture when on and when off.
    const std::string& onSprite() const { return darkSprite_; }
    const std::string& offSprite() const { return lightSprite_; }
    Color correct() const { return palette::of(Mark::Correct, look_); }  // colorGreen
    Color lost() const { return palette::lost(palette::Theme::Unthemed); }
    // An empty row's letters (colorBlack).
    Color ink() const { return ink_; }
    // The letters on scored tiles, before they are fitted to the tile.
    static constexpr Color tileLetter = Color::bytes(255, 255, 255, 245);
    // A blank tile on the light theme's end panel, and on the dark one's.
    static constexpr Color lightBlank = Color::bytes(220, 220, 220, 255);
    static constexpr Color darkBlank = Color::bytes(30, 30, 30, 255);
    // The empty board of a theme.
    static Color emptyBoard(bool dark);

    // The theme button, the logo and the empty board of a theme; `lightLogo` is the logo's
    // colour in the light theme.
    void dress(bool dark, Board& board, const Color& lightLogo);
    // A theme's colours on every element and plain keys (useDark, useLight).
    void useDark(const SettingsStore& store, Board& board);
    void useLight(Board& board);
    // A dark background variant, 1 to 3 (any other reads as 1), ringed in the menu.
    void showVariant(int variant);
    // The stored palette, normal or colour-blind: its button and the mark colours.
    void applyScheme(const SettingsStore& store);

    // colorGreen, colorYellow, colorGray, colorBlack, for the driver.
    std::optional<std::string> plainField(std::string_view name) const;

  private:
    struct Element {
        Object* object;
        Color dark, light;
    };
    void colourElements(bool dark);

    std::string darkSprite_, lightSprite_;
    Object* camera_ = nullptr;
    Object* darkBox_ = nullptr;
    Object* darkButton_ = nullptr;
    Object* schemeButton_ = nullptr;  // contrasButton
    Object* logo_ = nullptr;          // logoText
    Object* help3_ = nullptr;         // the help's grey example
    std::vector<Object*> swatches_;   // darkSel1 .. darkSel3
    std::vector<Element> elements_;
    palette::Look look_;
    Color ink_ = Color::bytes(0, 0, 0, 222);
};

}  // namespace kv
