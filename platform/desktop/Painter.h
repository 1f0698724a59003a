#pragma once
// Software drawing of a screen into an RGBA pixel buffer (SDL surfaces and SDL2_ttf), so the
// same picture serves the window, the driver's screenshots and the tests, with or without a
// display.
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Screen.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace kv {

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
// The animation an object plays now: "pop-flip" pops a tile as a letter is typed and flips it
// once the tile is scored (its blank frame is hidden then).
std::string animationOf(const Object& o);
// When a tile of a won row starts its bounce, or a negative number: the row's five tiles have
// flipped to the colour that the answer is shown in, and the bounce runs once the last has
// turned, a tile after the other.
double bounceStart(const Object& tile, const Screen& screen);

class Painter {
  public:
    // Loads the fonts. Throws FontError.
    Painter();
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Draws the screen, as last laid out, into a w x h frame.
    void paint(const Screen& screen, int w, int h);
    // Draws another screen over the last frame (a panel of the platform's own).
    void paintOver(const Screen& screen);
    // The last frame: SDL_PIXELFORMAT_RGBA32, so its bytes are R, G, B, A in memory.
    SDL_Surface* frame() const { return frame_; }
    // Writes the last frame as a PNG; false with `error` set when it cannot.
    bool savePng(const std::string& path, std::string& error) const;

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
        std::uint32_t rgb;
        bool operator<(const TextKey& o) const {
            return std::tie(value, face, px, boxW, boxH, align, rgb) <
                   std::tie(o.value, o.face, o.px, o.boxW, o.boxH, o.align, o.rgb);
        }
    };
    struct CachedText {
        SDL_Surface* surface = nullptr;
        unsigned long long lastUsed = 0;
    };

    TTF_Font* font(int face, int px);
    SDL_Surface* renderText(const Text& t, int face, int px, int boxW, int boxH);
    // `force` draws an object that is hidden (the frame of a tile in its old look).
    void drawObject(const Object& o, const Draw& parent, bool force = false);
    SDL_Surface* textSurface(const Text& t, const Rect& r, float unit);
    void dropUnusedTexts();

    SDL_Surface* frame_ = nullptr;
    std::vector<std::vector<unsigned char>> faceData_;  // the font files, read once
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
    std::map<TextKey, CachedText> texts_;
    unsigned long long paints_ = 0;

    // The last press: where, on which screen, when.
    const Screen* pressScreen_ = nullptr;
    int pressScreenNumber_ = -1;
    float pressX_ = 0, pressY_ = 0;
    double pressTime_ = -1;
    const Object* pressed_ = nullptr;  // found again at each paint
};

}  // namespace kv
