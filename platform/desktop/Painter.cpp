/*
 * Draws a screen's tree of objects in software into one RGBA surface, parents before their
 * children, and derives each animation's look from the screen's time. paint clears the frame and
 * walks the tree, and each object hands its children a Draw with the transform, opacity and clip.
 * paintOver adds another screen on top without clearing. Rendered texts and opened fonts are kept
 * between paints, and animating uses the same lengths as the drawing to tell whether something
 * still moves. paint has to come first: before it, paintOver does nothing and savePng reports an
 * error.
 */
#include "platform/desktop/Painter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

#include "platform/desktop/Png.h"

namespace kv {

namespace {

constexpr float kPi = 3.14159265f;

// The values index kFontFiles and, through it, faceData_, so the three must keep the same order.
enum Face { kSans = 0, kSansBold = 1, kIcons = 2 };

struct FontFile {
    const char* path;
    const char* package;
};
const FontFile kFontFiles[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "fonts-dejavu-core"},
    {"/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf", "fonts-font-awesome"},
};

// Seconds for which a tapped button shows its pressed look.
constexpr double kPressLength = 0.15;

// A half-open pixel range: x1 and y1 lie just outside. Intersecting two rectangles that do not
// meet gives x1 <= x0 or y1 <= y0, which empty() reports, so no separate test for overlap is
// needed.
struct IRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    IRect intersect(const IRect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

// Rounds outwards, so pixels that are only partly covered get their share of the edge: x 10.3 with
// width 5 gives 10 to 16.
IRect pixelsOf(const Rect& r) {
    return {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
            static_cast<int>(std::ceil(r.x + r.w)), static_cast<int>(std::ceil(r.y + r.h))};
}

std::uint8_t byteOf(float f) {
    return Color::toByte(f);
}

// Coverage of a pixel centre by a rounded rectangle, from its signed distance: a one-pixel
// ramp across the edge gives the anti-aliasing. dx, dy are distances from the centre.
float coverage(float dx, float dy, float hw, float hh, float r) {
    // Both are positive only in a corner, where the distance to the corner's arc counts; elsewhere
    // the nearer straight edge decides. With hw 10, on a straight side, dx 9.5 gives 1, dx 10
    // gives 0.5 and dx 10.5 gives 0.
    float qx = dx - (hw - r), qy = dy - (hh - r);
    float d = (qx > 0 && qy > 0) ? std::sqrt(qx * qx + qy * qy) - r : std::max(qx, qy) - r;
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Half-width of the run of pixels in a row (dy from the centre) that the shape covers fully,
// or a negative number when no pixel of the row is covered fully.
float fullHalfWidth(float dy, float hw, float hh, float r) {
    // Full coverage means at least half a pixel inside the edge, hence the arc of radius r - 0.5.
    // With hw and hh 20, r 10.5 and dy 15.5, qy is 6 and rr 10, so the run reaches 20 - 10.5 + 8 =
    // 17.5 from the centre.
    float qy = dy - (hh - r);
    if (qy <= 0) return qy - r <= -0.5f ? hw - 0.5f : -1;
    float rr = r - 0.5f;
    if (qy >= rr) return -1;
    return hw - r + std::sqrt(rr * rr - qy * qy);
}

// Adding 127 rounds the division to nearest. The colour ignores the alpha already there, which
// fits a frame that paint fills opaque: p[3] at 255 stays 255.
void blend(std::uint8_t* p, const std::uint8_t rgb[3], int a) {
    int na = 255 - a;
    p[0] = static_cast<std::uint8_t>((rgb[0] * a + p[0] * na + 127) / 255);
    p[1] = static_cast<std::uint8_t>((rgb[1] * a + p[1] * na + 127) / 255);
    p[2] = static_cast<std::uint8_t>((rgb[2] * a + p[2] * na + 127) / 255);
    p[3] = static_cast<std::uint8_t>(a + (p[3] * na + 127) / 255);
}

// Fills a rounded rectangle (radius 0: a plain one), or with border > 0 only its outline.
void fillShape(SDL_Surface* s, const IRect& clip, const Rect& r, float radius, float border,
               const Color& c, float alpha) {
    float hw = r.w / 2, hh = r.h / 2;
    float a = c.a * alpha;
    if (hw <= 0 || hh <= 0 || a <= 0.002f) return;
    float cx = r.x + hw, cy = r.y + hh;
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    float ihw = hw - border, ihh = hh - border, ir = std::max(radius - border, 0.0f);
    // A border so thick that no inside remains leaves hole false, and the shape is filled whole.
    bool hole = border > 0 && ihw > 0 && ihh > 0;

    // This intersection is the bounds check for all pixel writes below, so the clip must lie
    // within the surface.
    IRect box = pixelsOf(r).intersect(clip);
    if (box.empty()) return;
    const std::uint8_t rgb[3] = {byteOf(c.r), byteOf(c.g), byteOf(c.b)};
    int a8 = std::clamp(static_cast<int>(std::lround(a * 255)), 0, 255);
    std::uint32_t solid = SDL_MapRGBA(s->format, rgb[0], rgb[1], rgb[2], 255);
    auto* base = static_cast<std::uint8_t*>(s->pixels);

    for (int py = box.y0; py < box.y1; ++py) {
        float dy = std::fabs(static_cast<float>(py) + 0.5f - cy);
        auto* row = base + static_cast<std::ptrdiff_t>(py) * s->pitch;
        // Pixels px whose centre lies within `half` of cx: [first, last].
        auto span = [&](float half, int& first, int& last) {
            // An empty run: no px is both at least 1 and at most 0.
            if (half < 0) {
                first = 1;
                last = 0;
                return;
            }
            // Centres sit at px + 0.5. With cx 10 and half 3.5 the run is 6 to 13, whose outer
            // centres 6.5 and 13.5 are both 3.5 away.
            first = static_cast<int>(std::ceil(cx - half - 0.5f));
            last = static_cast<int>(std::floor(cx + half - 0.5f));
        };
        // Only the edge pixels need the costly coverage. A filled shape writes its fully covered
        // run in one go, and an outline skips the run that lies fully inside its hole.
        int fullA, fullB, holeA, holeB;
        span(hole ? -1 : fullHalfWidth(dy, hw, hh, radius), fullA, fullB);
        span(hole ? fullHalfWidth(dy, ihw, ihh, ir) : -1, holeA, holeB);
        for (int px = box.x0; px < box.x1; ++px) {
            if (px >= holeA && px <= holeB) {
                // The loop's own increment then steps past the hole; a holeB beyond the box simply
                // ends the row.
                px = holeB;
                continue;
            }
            std::uint8_t* p = row + px * 4;
            if (px >= fullA && px <= fullB) {
                // The run comes from the shape alone, so the clip may cut it short on the right.
                int end = std::min(fullB, box.x1 - 1);
                if (a8 == 255) {
                    // Opaque pixels replace what is there, so whole 32-bit pixels can be written
                    // without reading the old ones. This needs the four-byte format that paint
                    // creates.
                    auto* q = reinterpret_cast<std::uint32_t*>(p);
                    std::fill(q, q + (end - px + 1), solid);
                } else {
                    for (int i = px; i <= end; ++i)
                        blend(row + i * 4, rgb, a8);
                }
                px = end;
                continue;
            }
            float dx = std::fabs(static_cast<float>(px) + 0.5f - cx);
            float cov = coverage(dx, dy, hw, hh, radius);
            // Outer minus inner coverage leaves the ring, smooth on both of its edges.
            if (hole) cov -= coverage(dx, dy, ihw, ihh, ir);
            int pa = static_cast<int>(std::lround(cov * static_cast<float>(a8)));
            if (pa > 0) blend(p, rgb, pa);
        }
    }
}

// A frame that has the colour of its tile shows as a tint of that colour: lighter on dark
// colours, darker on light ones, so a blank tile keeps a visible edge in both themes.
Color outlineTint(const Color& c) {
    // Weighted by how bright each channel looks to the eye. Black comes out as 0.3 grey and white
    // as 0.82 grey.
    float lum = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    auto mix = [](float v, float to, float k) { return v + (to - v) * k; };
    if (lum < 0.5f) return {mix(c.r, 1, 0.3f), mix(c.g, 1, 0.3f), mix(c.b, 1, 0.3f), c.a};
    return {mix(c.r, 0, 0.18f), mix(c.g, 0, 0.18f), mix(c.b, 0, 0.18f), c.a};
}

// A switch: on is a pill of its own colour with the knob at the right, off a grey pill with
// the knob at the left, so the two differ at a glance in either theme.
void drawSwitch(SDL_Surface* s, const IRect& clip, const Rect& r, const Color& c, bool on,
                float alpha) {
    // The pill is at least 1.6 times as wide as it is high: a box of 80 by 60 gives a pill 50
    // high, set 5 down to stay centred.
    float h = std::min(r.h, r.w / 1.6f);
    Rect pill{r.x, r.y + (r.h - h) / 2, r.w, h};
    Color off = Color::bytes(120, 120, 120, 255);
    // The off colour takes the caller's opacity, so both states are equally transparent.
    off.a = c.a;
    fillShape(s, clip, pill, h / 2, 0, on ? c : off, alpha);
    float k = h * 0.74f, m = (h - k) / 2;
    Rect knob{on ? pill.x + pill.w - m - k : pill.x + m, pill.y + m, k, k};
    fillShape(s, clip, knob, k / 2, 0, Color::bytes(255, 255, 255, 255), alpha);
}

float luminance(const Color& c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// Seconds. These are shared by animationLength, bounceStart and animating, which must agree on
// when a flip hands over to its bounce.
constexpr double kFlipLength = 0.25;
constexpr double kBounceLength = 0.15;
constexpr double kBounceStagger = 0.02;

}  // namespace

double animationLength(const std::string& name) {
    if (name == "pop-flip" || name == "shrink") return 0.1;
    if (name == "flip") return kFlipLength;
    if (name == "bounce") return kBounceLength;
    if (name == "fade-in") return 0.2;
    if (name == "copied") return 1.5;
    if (name == "shake") return 0.3;
    if (name == "notice-fade") return 1.6;
    if (name == "fade-scale-in") return 0.2;
    return 0;
}

// What is really shown for the name being played. A pop-flip on an object whose frame child is
// inactive becomes the longer flip, 0.25 seconds instead of 0.1; with the frame still active it
// stays a pop. drawObject looks for that same hidden frame to paint the old look.
std::string animationOf(const Object& o) {
    if (!o.animator) return "";
    const std::string& name = o.animator->playing;
    if (name != "pop-flip") return name;
    for (const auto& c : o.children)
        if (c->image && c->image->shape == "frame" && !c->activeSelf()) return "flip";
    return name;
}

// The look at t seconds after the start. Before the start and from the end on it returns the
// default state, so callers may pass any time. unitPixels turns the design offsets into pixels.
AnimState animationAt(const std::string& name, double t, float unitPixels) {
    AnimState st;
    double len = animationLength(name);
    if (len <= 0 || t < 0 || t >= len) return st;
    auto u = static_cast<float>(t / len);
    if (name == "pop-flip") {
        // Half a sine wave is zero at both ends, so the scale peaks at 1.1 halfway and meets the
        // resting size without a jump.
        st.scale = 1 + 0.1f * std::sin(kPi * u);
    } else if (name == "flip") {
        // Edge-on at the middle: the old look before it, the new one after.
        st.scaleY = std::abs(std::cos(kPi * u));
        st.oldLook = u < 0.5f;
    } else if (name == "bounce") {
        // Rows count downwards, so a negative offset lifts the tile.
        st.offsetY = -12 * unitPixels * std::sin(kPi * u);
    } else if (name == "fade-in") {
        st.alpha = u;
    } else if (name == "copied") {
        // A small pop as it copies; the label says so for the rest of the moment.
        if (t < 0.15) st.scale = 1 + 0.06f * std::sin(kPi * static_cast<float>(t / 0.15));
    } else if (name == "shrink") {
        st.scale = 1 - 0.1f * std::sin(kPi * u);
    } else if (name == "shake") {
        // Three full swings that die away, as the factor 1 - u falls to zero at the end.
        st.offsetX = 10 * unitPixels * std::sin(6 * kPi * u) * (1 - u);
    } else if (name == "notice-fade") {
        st.notice = true;
        // Fully opaque for 1.2 seconds, then a linear fade: at 1.4 the alpha is 0.5.
        st.alpha = t < 1.2 ? 1.0f : static_cast<float>(1 - (t - 1.2) / 0.4);
    } else if (name == "fade-scale-in") {
        // Fast at first and slow at the end: halfway e is 0.75 and the scale 0.975.
        float e = 1 - (1 - u) * (1 - u);
        st.alpha = u;
        st.scale = 0.9f + 0.1f * e;
    }
    return st;
}

// When this tile's bounce starts on the screen's clock, or -1 if it has none. The bounce belongs
// to a full row of five that all flip and all have the colour of the controller's rightWord text.
// It is worked out afresh from the animators, so no state is kept for it.
double bounceStart(const Object& tile, const Screen& screen) {
    const Object* row = tile.parent;
    if (!row || !tile.image || animationOf(tile) != "flip") return -1;
    const Object* answer =
        screen.controller ? screen.controller->boundObject("rightWord") : nullptr;
    if (!answer || !answer->text) return -1;
    double last = -1;
    int index = -1, n = 0;
    for (const auto& c : row->children) {
        // A single child that fails the test rules out the whole row, even a child that is no
        // tile.
        if (!c->image || !c->animator || animationOf(*c) != "flip" ||
            !c->image->color.sameBytes(answer->text->color))
            return -1;
        if (c.get() == &tile) index = n;
        last = std::max(last, c->animator->startedAt);
        ++n;
    }
    if (n != 5 || index < 0) return -1;
    // The row waits for its last flip, then goes tile by tile: if the last flip began at 10.0, the
    // third tile (index 2) starts at 10.0 + 0.25 + 0.04 = 10.29.
    return last + kFlipLength + index * kBounceStagger;
}

// What a parent hands down: a transform p -> (p.x * scale + tx, p.y * scaleY + ty), an
// opacity, the clip, the notice look, and where a bar's fill ends (its count sits there).
struct Painter::Draw {
    float scale = 1, scaleY = 1, tx = 0, ty = 0;
    float alpha = 1;
    bool notice = false;
    // Points into the drawObject call of the tile, which is still running while its children are
    // drawn.
    const Color* textColor = nullptr;  // a tile's letter in the tile's old look
    // -1 means that the parent is no bar. drawObject resets it for each object, so it reaches a
    // bar's direct children and goes no deeper.
    float textRight = -1;
    IRect clip;
    const Screen* screen = nullptr;

    Rect apply(const Rect& r) const {
        return {r.x * scale + tx, r.y * scaleY + ty, r.w * scale, r.h * scaleY};
    }
};

// Reads the font files whole, as each size opened later works from the same bytes. A missing,
// empty or half-read file throws, naming the package to install. TTF_Init comes last because the
// destructor does not run after a throwing constructor, so a missing font leaves nothing to shut
// down.
Painter::Painter() {
    for (const auto& f : kFontFiles) {
        std::ifstream in(f.path, std::ios::binary | std::ios::ate);
        std::vector<unsigned char> bytes;
        if (in) {
            // The stream was opened at its end, so tellg gives the size; a failure's -1 becomes 0
            // and ends in the error below.
            auto size = static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg()));
            bytes.resize(size);
            in.seekg(0);
            in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
            if (!in) bytes.clear();
        }
        if (bytes.empty())
            throw FontError(std::string("cannot read the font ") + f.path +
                            ": install the Debian package " + f.package);
        faceData_.push_back(std::move(bytes));
    }
    if (TTF_Init() != 0) throw FontError(std::string("SDL_ttf: ") + TTF_GetError());
}

// Fonts are closed here, before TTF_Quit and while faceData_, which they read from, still exists.
Painter::~Painter() {
    for (auto& [k, t] : texts_)
        SDL_FreeSurface(t.surface);
    for (auto& [k, f] : fonts_)
        TTF_CloseFont(f);
    if (frame_) SDL_FreeSurface(frame_);
    TTF_Quit();
}

// Opens each face once per pixel size. A failure is kept as null too, so it is not tried again at
// each paint.
TTF_Font* Painter::font(int face, int px) {
    auto key = std::make_pair(face, px);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    const auto& data = faceData_[static_cast<std::size_t>(face)];
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    // The 1 hands rw to SDL_ttf, which closes it along with the font. The font bytes are not
    // copied, so faceData_ must outlive the font.
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    fonts_[key] = f;
    return f;
}

// Returns a surface that texts_ owns: callers must not free it, and dropUnusedTexts may free it at
// the end of a later paint. The result may be null, and that is cached as well. px is the wished
// size; the text may come out smaller to fit its box.
SDL_Surface* Painter::renderText(const Text& t, int face, int px, int boxW, int boxH) {
    int align = t.align == "left"    ? TTF_WRAPPED_ALIGN_LEFT
                : t.align == "right" ? TTF_WRAPPED_ALIGN_RIGHT
                                     : TTF_WRAPPED_ALIGN_CENTER;
    std::uint32_t rgb = static_cast<std::uint32_t>(byteOf(t.color.r)) << 16 |
                        static_cast<std::uint32_t>(byteOf(t.color.g)) << 8 | byteOf(t.color.b);
    // Holds what shapes the pixels. Opacity is left out because it is applied at the blit, so a
    // fading text reuses one surface.
    TextKey key{t.value, face, px, boxW, boxH, align, rgb};
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUsed = paints_;
        return it->second.surface;
    }
    SDL_Color fg{byteOf(t.color.r), byteOf(t.color.g), byteOf(t.color.b), 255};
    SDL_Surface* out = nullptr;
    bool breaks = t.value.find('\n') != std::string::npos;
    int size = px;
    for (int attempt = 0; attempt < 12 && size >= 4; ++attempt) {
        TTF_Font* f = font(face, size);
        if (!f) break;
        int w = 0, h = 0;
        TTF_SizeUTF8(f, t.value.c_str(), &w, &h);
        // A text with its own line breaks goes to the wrapped branch below. Others stay on one
        // line if they fit the width, or if the box is too low for two lines.
        bool fitsLine = !breaks && w <= boxW;
        if (fitsLine || (!breaks && boxH < 2 * TTF_FontLineSkip(f))) {
            // One line: shrink until it is as wide as its box.
            if (!fitsLine && w > 0) {
                // Shrinks in proportion, then measures again, since widths do not scale exactly:
                // size 30 measuring 200 in a box of 100 tries 15. At size 4 it is drawn even if
                // too wide.
                int smaller = std::max(4, size * boxW / w);
                if (smaller < size) {
                    size = smaller;
                    continue;
                }
            }
            out = TTF_RenderUTF8_Blended(f, t.value.c_str(), fg);
            break;
        }
        // Several lines, wrapped at the box; shrink until they are as tall as the box.
        TTF_SetFontWrappedAlign(f, align);
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, t.value.c_str(), fg,
                                                        static_cast<Uint32>(std::max(1, boxW)));
        // The twelfth try is kept even if it is too tall; by then size 100 has come down to 28.
        if (!s || s->h <= boxH || attempt == 11) {
            out = s;
            break;
        }
        SDL_FreeSurface(s);
        size = size * 9 / 10;
    }
    // Lets the glyphs' own alpha and the alpha set at the blit mix with the frame.
    if (out) SDL_SetSurfaceBlendMode(out, SDL_BLENDMODE_BLEND);
    texts_[key] = {out, paints_};
    return out;
}

// Redraws the whole frame from the screen's present state. A window of no size is treated as one
// pixel, and the surface is replaced only when the size changes.
void Painter::paint(const Screen& screen, int w, int h) {
    w = std::max(1, w);
    h = std::max(1, h);
    if (!frame_ || frame_->w != w || frame_->h != h) {
        if (frame_) SDL_FreeSurface(frame_);
        // RGBA32 stores the bytes in the order red, green, blue, alpha on any machine, as blend
        // and the colour arrays expect.
        frame_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!frame_) throw std::runtime_error(std::string("SDL: ") + SDL_GetError());
        // Copied as it is to the window: its alpha is not for blending there.
        SDL_SetSurfaceBlendMode(frame_, SDL_BLENDMODE_NONE);
    }
    // Counted before drawing, so that texts used now carry this paint's number when the unused
    // ones are dropped.
    ++paints_;
    SDL_SetClipRect(frame_, nullptr);
    SDL_FillRect(frame_, nullptr, SDL_MapRGBA(frame_->format, 0, 0, 0, 255));

    // The press shows on the button that the tap reached.
    pressed_ = nullptr;
    // The stored pointer is compared and not followed. The number tells apart a different screen
    // that came to live at the same address.
    if (pressScreen_ == &screen && pressScreenNumber_ == screen.number &&
        screen.time >= pressTime_ && screen.time - pressTime_ < kPressLength)
        pressed_ = screen.buttonAt(pressX_, pressY_);

    if (screen.root) {
        Draw d;
        d.clip = {0, 0, w, h};
        d.screen = &screen;
        drawObject(*screen.root, d);
    }
    dropUnusedTexts();
}

// Draws a second screen onto the frame that paint left. The press is set aside meanwhile and put
// back afterwards. paints_ does not advance, so texts drawn here count as used in that same paint.
void Painter::paintOver(const Screen& screen) {
    if (!frame_ || !screen.root) return;
    const Object* pressed = pressed_;
    pressed_ = nullptr;
    Draw d;
    d.clip = {0, 0, frame_->w, frame_->h};
    d.screen = &screen;
    drawObject(*screen.root, d);
    pressed_ = pressed;
}

void Painter::dropUnusedTexts() {
    // Texts not drawn for a while go, so a changing label does not pile up surfaces.
    for (auto it = texts_.begin(); it != texts_.end();) {
        // A text last drawn in paint 10 goes in paint 131.
        if (it->second.lastUsed + 120 < paints_) {
            SDL_FreeSurface(it->second.surface);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

// unit is pixels per design unit, with scaling included. Sizes are kept at 1 or more, and the icon
// font wins over bold.
SDL_Surface* Painter::textSurface(const Text& t, const Rect& r, float unit) {
    int face = t.font == "icons" ? kIcons : (t.bold ? kSansBold : kSans);
    int px = std::max(1, static_cast<int>(std::lround(t.size * unit)));
    int boxW = std::max(1, static_cast<int>(std::lround(r.w)));
    int boxH = std::max(1, static_cast<int>(std::lround(r.h)));
    return renderText(t, face, px, boxW, boxH);
}

namespace {

// The pixels of a subtree: a fading panel is drawn whole and then blended once, so what its
// opaque parts cover (a star under its cover) never shows through.
Rect boundsOf(const Object& o) {
    Rect b = o.world;
    for (const auto& c : o.children) {
        if (!c->activeSelf()) continue;
        Rect k = boundsOf(*c);
        if (k.w <= 0 || k.h <= 0) continue;
        // The far edges are taken before x and y move: 0 to 10 joined with -5 to 3 gives x -5 and
        // width 15.
        float x1 = std::max(b.x + b.w, k.x + k.w), y1 = std::max(b.y + b.h, k.y + k.h);
        b.x = std::min(b.x, k.x);
        b.y = std::min(b.y, k.y);
        b.w = x1 - b.x;
        b.h = y1 - b.y;
    }
    return b;
}

}  // namespace

// Draws an object and its subtree: own animation on top of the parent's transform, then a copy of
// the pixels beneath if a group fades, then image, bar and text, then the children, and last the
// blend with that copy. force draws an inactive object, which a flipping tile needs for its hidden
// frame; it does not carry over to that frame's children.
void Painter::drawObject(const Object& o, const Draw& parent, bool force) {
    if (!o.activeSelf() && !force) return;
    if (o.scale.x <= 0 || o.scale.y <= 0) return;  // scaled to nothing: neither it nor its children
    Draw d = parent;
    d.textRight = -1;
    const Screen& screen = *parent.screen;
    float groupAlpha = 1;
    bool oldLook = false;
    if (o.animator && !o.animator->playing.empty()) {
        std::string name = animationOf(o);
        double t = screen.time - o.animator->startedAt;
        AnimState st = animationAt(name, t, o.unit);
        // A finished flip goes over to the bounce. Until the bounce starts, its time is negative
        // and animationAt gives the resting look.
        if (name == "flip" && t >= animationLength(name)) {
            double b = bounceStart(o, screen);
            if (b >= 0) st = animationAt("bounce", screen.time - b, o.unit);
        }
        // Scaling about the centre needs a shift: with cx 100 and scale 1.1 it is -10, and 100 *
        // 1.1 - 10 is 100 again.
        float cx = o.world.x + o.world.w / 2, cy = o.world.y + o.world.h / 2;
        float sy = st.scale * st.scaleY;
        // Own transform first (about the object's centre), then the parent's. The offset is in
        // pixels of the object's own space; the parent's scale applies to it.
        d.tx = (cx * (1 - st.scale) + st.offsetX) * parent.scale + parent.tx;
        d.ty = (cy * (1 - sy) + st.offsetY) * parent.scaleY + parent.ty;
        d.scale = st.scale * parent.scale;
        d.scaleY = sy * parent.scaleY;
        d.notice = d.notice || st.notice;
        oldLook = st.oldLook;
        // A single object can simply be drawn fainter. With children, overlapping parts would
        // shine through each other, so the group is faded as a whole at the end.
        if (o.children.empty())
            d.alpha *= st.alpha;
        else
            groupAlpha = st.alpha;
    }
    if (o.button && !o.button->interactable) d.alpha *= 0.45f;

    SDL_Surface* s = frame_;
    IRect groupArea;
    std::vector<std::uint8_t> under;
    if (groupAlpha < 0.999f) {
        // Nearly invisible or wholly clipped groups end here, children included.
        if (groupAlpha <= 0.002f) return;
        groupArea = pixelsOf(d.apply(boundsOf(o))).intersect(d.clip);
        if (groupArea.empty()) return;
        auto* base = static_cast<std::uint8_t*>(s->pixels);
        std::size_t rowBytes = static_cast<std::size_t>(groupArea.x1 - groupArea.x0) * 4;
        // Rows are packed without the surface's padding, so the copy has its own row length.
        under.resize(rowBytes * static_cast<std::size_t>(groupArea.y1 - groupArea.y0));
        for (int y = groupArea.y0; y < groupArea.y1; ++y)
            std::copy_n(base + static_cast<std::ptrdiff_t>(y) * s->pitch + groupArea.x0 * 4,
                        rowBytes,
                        under.data() + static_cast<std::size_t>(y - groupArea.y0) * rowBytes);
    }

    // A tile in the first half of its flip shows its blank look: the frame's colour, the frame,
    // and a letter that reads on it.
    const Object* oldFrame = nullptr;
    Color oldFill, oldLetter;
    if (oldLook) {
        for (const auto& c : o.children)
            if (c->image && c->image->shape == "frame" && !c->activeSelf()) oldFrame = c.get();
        if (oldFrame) {
            oldFill = oldFrame->image->color;
            oldLetter = luminance(oldFill) < 0.5f ? Color::bytes(255, 255, 255, 255)
                                                  : Color::bytes(0, 0, 0, 255);
        }
    }

    Rect r = d.apply(o.world);
    if (o.cameraBackground) {
        const Color& c = *o.cameraBackground;
        SDL_FillRect(s, nullptr,
                     SDL_MapRGBA(s->format, byteOf(c.r), byteOf(c.g), byteOf(c.b), 255));
    }
    float unit = o.unit * d.scale;
    // Close to edge-on, a flipping tile has no height worth drawing.
    if (o.image && o.image->enabled && r.h >= 0.5f) {
        const Image& im = *o.image;
        Color c = d.notice ? Color::bytes(255, 255, 255, 255) : (oldFrame ? oldFill : im.color);
        if (&o == pressed_) {
            // Darkening a nearly transparent button would not show, so it gets a grey veil
            // instead.
            if (c.a < 0.1f) {
                fillShape(s, d.clip, r, im.radius * unit, 0, Color::bytes(128, 128, 128, 70),
                          d.alpha);
            } else {
                c.r *= 0.75f;
                c.g *= 0.75f;
                c.b *= 0.75f;
            }
        }
        if (im.sprite == "toggle_on" || im.sprite == "toggle_off") {
            drawSwitch(s, d.clip, r, c, im.sprite == "toggle_on", d.alpha);
        } else if (im.shape == "frame") {
            // At least one pixel, so that the line survives small scales.
            fillShape(s, d.clip, r, im.radius * unit, std::max(1.0f, im.border * unit),
                      outlineTint(c), d.alpha);
        } else if (im.shape == "circle" || im.shape == "ring") {
            // The largest centred square: a box of 40 by 60 gives a circle of 40, set 10 down.
            float k = std::min(r.w, r.h);
            Rect sq{r.x + (r.w - k) / 2, r.y + (r.h - k) / 2, k, k};
            float border = im.shape == "ring" ? std::max(1.0f, im.border * unit) : 0;
            fillShape(s, d.clip, sq, k / 2, border, c, d.alpha);
        } else {
            float radius = im.shape == "rounded" ? im.radius * unit : 0;
            fillShape(s, d.clip, r, radius, 0, c, d.alpha);
            // The light box needs an edge to stand out on a light screen.
            if (d.notice)
                fillShape(s, d.clip, r, radius, std::max(1.0f, 1.5f * unit),
                          Color::bytes(128, 128, 128, 150), d.alpha);
        }
    }
    if (o.slider) {
        // A bar is its fill alone, as long as its value, but always long enough for the count
        // that rides at its end; an empty bar is a grey stub.
        const Slider& sl = *o.slider;
        float span = sl.max - sl.min;
        // An empty range counts as an empty bar, which also avoids dividing by zero.
        float f = span > 0 ? std::clamp((sl.value - sl.min) / span, 0.0f, 1.0f) : 0;
        float pad = 8 * unit;
        float least = r.h;
        for (const auto& c : o.children)
            if (c->activeSelf() && c->text && !c->text->value.empty())
                if (SDL_Surface* ts = textSurface(*c->text, d.apply(c->world), c->unit * d.scale))
                    least = std::max(least, static_cast<float>(ts->w) + 2 * pad);
        Rect fill = r;
        // With a bar 200 wide and 20 high, a count 24 wide and pad 8, least is 40: a tenth full
        // still shows 40, half full shows 100.
        fill.w = std::min(r.w, std::max(least, r.w * f));
        Color fc = f > 0 ? sl.fill : Color::bytes(110, 110, 110, 255);
        fillShape(s, d.clip, fill, std::min(fill.h / 2, 5 * unit), 0, fc, d.alpha);
        d.textRight = fill.x + fill.w - pad;
    }
    if (o.text && !o.text->value.empty() && r.h >= 0.5f) {
        const Text& t = *o.text;
        Text shown = t;
        if (d.notice) shown.color = Color::bytes(0, 0, 0, 255);
        // Comes after the notice colour and so wins over it.
        if (parent.textColor) shown.color = *parent.textColor;
        float a = shown.color.a * d.alpha;
        // Rendered at the horizontal scale; a flip squeezes it to the vertical one.
        Rect flat = r;
        // The height test above also keeps scaleY from being zero here. Taking the squeeze out of
        // the box keeps the cache key steady through a flip: at scaleY 0.5, a text 40 high is
        // rendered once and drawn 20 high.
        float squeeze = d.scaleY / d.scale;
        flat.h = r.h / squeeze;
        SDL_Surface* ts = a > 0.002f ? textSurface(shown, flat, unit) : nullptr;
        if (ts) {
            int h = static_cast<int>(std::lround(static_cast<float>(ts->h) * squeeze));
            SDL_Rect dst{0, static_cast<int>(std::lround(r.y + (r.h - static_cast<float>(h)) / 2)),
                         ts->w, h};
            if (parent.textRight >= 0 && t.align == "right")
                dst.x = static_cast<int>(std::lround(parent.textRight)) - ts->w;
            else if (t.align == "left")
                dst.x = static_cast<int>(std::lround(r.x));
            else if (t.align == "right")
                dst.x = static_cast<int>(std::lround(r.x + r.w)) - ts->w;
            else
                dst.x = static_cast<int>(std::lround(r.x + (r.w - static_cast<float>(ts->w)) / 2));
            SDL_Rect clip{d.clip.x0, d.clip.y0, d.clip.x1 - d.clip.x0, d.clip.y1 - d.clip.y0};
            SDL_SetClipRect(s, &clip);
            // Set for each draw, since a cached surface may have been left with another opacity.
            SDL_SetSurfaceAlphaMod(ts, byteOf(a));
            if (h == ts->h)
                SDL_BlitSurface(ts, nullptr, s, &dst);
            else if (h > 0)
                SDL_BlitScaled(ts, nullptr, s, &dst);
            // The clip stays on the surface and would also limit later fills.
            SDL_SetClipRect(s, nullptr);
        }
    }
    // Set after the object's own drawing, so a scroll area clips its children and not itself.
    if (o.scroll) d.clip = d.clip.intersect(pixelsOf(r));
    // An empty clip skips the children without returning, because the group blend below still has
    // to run.
    if (!d.clip.empty()) {
        Draw inner = d;
        if (oldFrame) inner.textColor = &oldLetter;
        for (const auto& c : o.children)
            drawObject(*c, inner, c.get() == oldFrame);
    }
    if (!under.empty()) {
        // Blend the subtree, drawn at full strength, over what was there before.
        auto* base = static_cast<std::uint8_t*>(s->pixels);
        // Alpha 0.25 becomes 64 of 255, so a byte of 200 over 100 gives 125.
        int a8 = std::clamp(static_cast<int>(std::lround(groupAlpha * 255)), 0, 255), na = 255 - a8;
        std::size_t rowBytes = static_cast<std::size_t>(groupArea.x1 - groupArea.x0) * 4;
        for (int y = groupArea.y0; y < groupArea.y1; ++y) {
            std::uint8_t* p = base + static_cast<std::ptrdiff_t>(y) * s->pitch + groupArea.x0 * 4;
            const std::uint8_t* q =
                under.data() + static_cast<std::size_t>(y - groupArea.y0) * rowBytes;
            for (std::size_t i = 0; i < rowBytes; ++i)
                p[i] = static_cast<std::uint8_t>((p[i] * a8 + q[i] * na + 127) / 255);
        }
    }
}

bool Painter::savePng(const std::string& path, std::string& error) const {
    if (!frame_) {
        error = "nothing drawn yet";
        return false;
    }
    // The pitch goes along because rows may be longer than their pixels.
    return writePng(path, frame_->w, frame_->h, static_cast<const std::uint8_t*>(frame_->pixels),
                    frame_->pitch, error);
}

// Notes the tap only; paint finds the button under it, and the look ends by the screen's own
// clock.
void Painter::pressAt(const Screen& screen, float x, float y) {
    pressScreen_ = &screen;
    pressScreenNumber_ = screen.number;
    pressX_ = x;
    pressY_ = y;
    pressTime_ = screen.time;
}

// Tells whether the picture is still changing by itself, through a press, an animation or a coming
// bounce. Inactive objects are passed over with their subtrees.
bool Painter::animating(const Screen& screen) const {
    if (pressScreen_ == &screen && screen.time >= pressTime_ &&
        screen.time - pressTime_ < kPressLength)
        return true;
    bool moving = false;
    std::function<void(const Object&)> visit = [&](const Object& o) {
        if (moving || !o.activeSelf()) return;
        if (o.animator && !o.animator->playing.empty()) {
            double end = o.animator->startedAt + animationLength(animationOf(o));
            // The pause between flip and bounce counts as moving: with the last flip begun at
            // 10.0, the fifth tile starts at 10.33 and holds this true until 10.48.
            double b = end <= screen.time ? bounceStart(o, screen) : -1;
            if (b >= 0) end = b + kBounceLength;
            if (screen.time < end) {
                moving = true;
                return;
            }
        }
        for (const auto& c : o.children)
            visit(*c);
    };
    if (screen.root) visit(*screen.root);
    return moving;
}

}  // namespace kv
