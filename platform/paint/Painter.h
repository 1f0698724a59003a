#pragma once
// Software drawing of a screen into an RGBA picture, with glyphs from stb_truetype: the same
// picture serves the desktop window, the web page's canvas, the driver's screenshots and the
// tests, with or without a display.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/paint/Font.h"
#include "platform/paint/Image.h"
#include "ui/Screen.h"

namespace kv {

namespace paint {
struct Op;
}

// A font file is missing or unreadable; the message names the Debian package that has it.
struct FontError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where an animation leaves an object at a moment: a scale about the object's centre, an
// offset in pixels, an opacity, and the notice look (light box, dark text).
struct AnimState {
    float scale = 1;
    float offsetX = 0, offsetY = 0;
    float alpha = 1;
    bool notice = false;
    float scaleY = 1;      // a flip narrows the object about its horizontal middle
    bool oldLook = false;  // the first half of a flip shows the tile as it was before
};

// The look of a named animation `t` seconds after it started; `unitPixels` converts layout
// units to pixels. Unknown names leave the object as it is.
AnimState animationAt(const std::string& name, double t, float unitPixels);
// How long a named animation runs (0 for unknown names).
double animationLength(const std::string& name);
// With reduced motion, what moves (flips, pops, bounces, shakes) shows at once in its end
// state and what fades in does so without scaling; the notices stay as long. One setting for
// every painter, as the system's is.
void setReducedMotion(bool on);
// The high-contrast look: every button shows its edge.
void setHighContrast(bool on);
bool reducedMotion();
// The animation an object plays now: "pop-flip" pops a tile as a letter is typed and flips it
// once the tile is scored (its blank frame is hidden then).
std::string animationOf(const Object& o);
// Where a parent playing "wave" leaves its child `index`: the children bounce one after
// another once the flip of the last, which started with the wave, is done. `t` is the time
// since the wave started.
AnimState waveAt(double t, std::size_t index, float unitPixels);

// A rectangle of pixels, [x0, x1) by [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    bool operator==(const PixelRect&) const = default;
};

class Painter {
  public:
    struct FontFile {
        const char* name;     // as the web build ships it
        const char* path;     // where the package installs it
        const char* package;  // the Debian package
    };
    // The faces in the order the constructors take them: regular, bold, icons.
    static constexpr std::array<FontFile, 3> kFontFiles{{
        {"DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core"},
        {"DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
         "fonts-dejavu-core"},
        {"fontawesome-webfont.ttf",
         "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf", "fonts-font-awesome"},
    }};

    // Maps the installed fonts. Throws FontError.
    Painter();
    // The bytes of the three faces of kFontFiles, in that order. Throws FontError.
    explicit Painter(std::vector<std::vector<unsigned char>> faces);
    // The same, from bytes held in memory or files mapped.
    explicit Painter(std::vector<paint::FontBytes> faces);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Draws the screen, as last laid out, into a w x h frame.
    void paint(const Screen& screen, int w, int h);
    // Draws another screen over the last frame (a panel of the platform's own).
    void paintOver(const Screen& screen);
    // Draws an RGBA picture (rows of width * 4 bytes) over the last frame, scaled into `to`.
    void paintPicture(const std::uint8_t* rgba, int width, int height, PixelRect to);
    // The keyboard's focus around `r`, over the last frame: a dark ring outside a light one,
    // so that one of them stands out (3:1 or more) against any colour around it.
    void paintRing(const Rect& r);
    // The last frame.
    const paint::Image& frame() const;
    // The rectangles of the frame that changed since the last call; none when nothing did.
    // Only they are drawn again: the rest of the frame keeps what the same steps drew before.
    std::vector<PixelRect> takeDamage();
    // The next frame is drawn whole, as after a resize.
    void invalidate() { whole_ = true; }

    // A finger or a click at a pixel, at the screen's time: the button under it is drawn
    // pressed for a moment.
    void pressAt(const Screen& screen, float x, float y);
    // The press turned into something else (a drag): no button shows pressed.
    void cancelPress() { pressScreen_ = nullptr; }

    // Something on the screen still moves, so the next frame differs from this one.
    bool animating(const Screen& screen) const;

  private:
    struct Draw;
    struct TextKey {
        std::string value;
        int face, px, boxW, boxH, align;
        bool operator<(const TextKey& o) const {
            return std::tie(value, face, px, boxW, boxH, align) <
                   std::tie(o.value, o.face, o.px, o.boxW, o.boxH, o.align);
        }
    };
    // A laid-out run of text as coverage, coloured when it is drawn.
    struct CachedText {
        int w = 0, h = 0;
        std::vector<std::uint8_t> coverage;
        unsigned long long lastUsed = 0;
        unsigned long long id = 0;
    };

    const CachedText* renderText(const Text& t, int face, int px, int boxW, int boxH);
    // `force` draws an object that is hidden (the frame of a tile in its old look).
    void drawObject(const Object& o, const Draw& parent, bool force = false);
    const CachedText* textRun(const Text& t, const Rect& r, float unit);
    // Whether no run of the text in box `r` can reach the clip, known without laying it out.
    bool textOutside(const Text& t, const Rect& r, float unit, float squeeze,
                     const PixelRect& clip) const;
    void dropUnusedTexts();
    // Draws what the steps recorded since the last frame changed.
    void flush() const;
    // Draws the steps from `from` on within `area`, over what the frame holds there.
    void replay(const PixelRect& area, std::size_t from) const;
    // Draws the steps from `start` on within `area`.
    void draw(const PixelRect& area, std::size_t start) const;

    // The frame is drawn when it is first looked at, from its steps, where they changed.
    mutable paint::Image frame_;
    std::vector<paint::Op> ops_;
    mutable std::vector<paint::Op> shown_;  // the steps the frame's pixels hold
    mutable std::vector<PixelRect> damage_;
    mutable std::vector<std::vector<std::uint8_t>> under_;
    mutable bool pending_ = false, whole_ = true;
    unsigned long long textRuns_ = 0;
    std::vector<std::unique_ptr<paint::Font>> faces_;
    std::map<TextKey, CachedText> texts_;
    std::unordered_map<std::uint64_t, paint::GlyphBitmap> glyphs_;
    unsigned long long paints_ = 0;

    // The last press: where, on which screen, when.
    const Screen* pressScreen_ = nullptr;
    int pressScreenNumber_ = -1;
    float pressX_ = 0, pressY_ = 0;
    double pressTime_ = -1;
    const Object* pressed_ = nullptr;  // found again at each paint
};

}  // namespace kv
