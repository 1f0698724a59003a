#include "platform/paint/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/paint/Font.h"

namespace kv {

namespace {

constexpr float kPi = 3.14159265f;

// The sine and cosine of a float angle, in double and then rounded: the C library's sinf
// carries a table of 2.7 KB (and its code) into the web module for angles far larger than
// these animations'.
constexpr double kPiD = 3.14159265358979323846;
double sineOf(double x) {
    const double k = std::floor(x / kPiD);
    double r = x - k * kPiD;
    if (r > kPiD / 2) r = kPiD - r;
    // Its series to r^15: under 1e-11 off up to pi/2, far below a float's step.
    const double r2 = r * r;
    double s = 1;
    for (int n = 14; n >= 2; n -= 2)
        s = 1 - r2 / (n * (n + 1)) * s;
    s *= r;
    return k - 2 * std::floor(k / 2) != 0 ? -s : s;
}
float sine(float angle) {
    return std::isfinite(angle) ? static_cast<float>(sineOf(angle)) : angle - angle;
}
float cosine(float angle) {
    return std::isfinite(angle) ? static_cast<float>(sineOf(angle + kPiD / 2)) : angle - angle;
}

enum Face { kSans = 0, kSansBold = 1, kIcons = 2 };

constexpr double kPressLength = 0.15;
using IRect = PixelRect;

// Layout numbers are bounded, but nested anchors multiply them past any picture's size, even
// to infinity: such a coordinate is clamped before it becomes an integer, which far outside
// the picture changes nothing drawn.
int pixel(float v) {
    constexpr float kFar = 1 << 28;
    return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, -kFar, kFar));
}

IRect intersect(const IRect& a, const IRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

IRect unite(const IRect& a, const IRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

std::uint8_t* pixelAt(paint::Image& s, int x, int y) {
    return s.pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) +
                              static_cast<std::size_t>(x)) *
                                 4;
}

// A run of n pixels of one opaque colour.
void fillSolid(std::uint8_t* p, int n, const std::uint8_t px[4]) {
    if (n <= 0) return;
    // Most runs are a cell's, a tile's or a key's row: two pixels a store cost less there than
    // the calls below.
    if (n <= 128) {
        std::uint8_t two[8];
        std::memcpy(two, px, 4);
        std::memcpy(two + 4, px, 4);
        int i = 0;
        for (; i + 2 <= n; i += 2)
            std::memcpy(p + i * 4, two, 8);
        if (i < n) std::memcpy(p + i * 4, px, 4);
        return;
    }
    std::memcpy(p, px, 4);
    // Doubling copies: a few memcpy calls for a whole row.
    std::size_t done = 4, total = static_cast<std::size_t>(n) * 4;
    while (done < total) {
        std::size_t k = std::min(done, total - done);
        std::memcpy(p + done, p, k);
        done += k;
    }
}

IRect pixelsOf(const Rect& r) {
    return {pixel(std::floor(r.x)), pixel(std::floor(r.y)), pixel(std::ceil(r.x + r.w)),
            pixel(std::ceil(r.y + r.h))};
}

std::uint8_t byteOf(float f) {
    return Color::toByte(f);
}

// Coverage of a pixel centre by a rounded rectangle, from its signed distance: a one-pixel
// ramp across the edge gives the anti-aliasing. dx, dy are distances from the centre.
float coverage(float dx, float dy, float hw, float hh, float r) {
    float qx = dx - (hw - r), qy = dy - (hh - r);
    float d = (qx > 0 && qy > 0) ? std::sqrt(qx * qx + qy * qy) - r : std::max(qx, qy) - r;
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Half-width of the run of pixels in a row (dy from the centre) that the shape covers fully,
// or a negative number when no pixel of the row is covered fully.
float fullHalfWidth(float dy, float hw, float hh, float r) {
    float qy = dy - (hh - r);
    if (qy <= 0) return qy - r <= -0.5f ? hw - 0.5f : -1;
    float rr = r - 0.5f;
    if (qy >= rr) return -1;
    return hw - r + std::sqrt(rr * rr - qy * qy);
}

// x / 255 rounded down, exact for x < 65535, in operations that vectorise on 16-bit lanes.
inline std::uint16_t div255(std::uint16_t x) {
    return static_cast<std::uint16_t>((x + 1 + (x >> 8)) >> 8);
}

// (c * a + p * (255 - a) + 127) / 255 for each colour, a + (p * (255 - a) + 127) / 255 for the
// alpha; the sums stay under 65535, where div255 is exact.
void blend(std::uint8_t* p, const std::uint8_t rgb[3], int a) {
    const auto na = static_cast<std::uint16_t>(255 - a);
    const auto ua = static_cast<std::uint16_t>(a);
    for (int k = 0; k < 3; ++k)
        p[k] = static_cast<std::uint8_t>(
            div255(static_cast<std::uint16_t>(rgb[k] * ua + p[k] * na + 127)));
    p[3] = static_cast<std::uint8_t>(a + div255(static_cast<std::uint16_t>(p[3] * na + 127)));
}

// A run of n pixels under one colour at opacity a: the same sums as blend(), four pixels at a
// time.
void blendSpan(std::uint8_t* p, int n, const std::uint8_t rgb[3], int a) {
    const auto na = static_cast<std::uint16_t>(255 - a);
    std::uint16_t add[16];
    for (int k = 0; k < 16; ++k)
        add[k] = static_cast<std::uint16_t>((k % 4 == 3 ? 255 : rgb[k % 4]) * a + 127);
    int i = 0;
    for (; i + 4 <= n; i += 4, p += 16)
        for (int k = 0; k < 16; ++k)
            p[k] =
                static_cast<std::uint8_t>(div255(static_cast<std::uint16_t>(p[k] * na + add[k])));
    for (; i < n; ++i, p += 4)
        blend(p, rgb, a);
}

// Fills a rounded rectangle (radius 0: a plain one), or with border > 0 only its outline.
void fillShape(paint::Image& s, const IRect& clip, const Rect& r, float radius, float border,
               const std::uint8_t rgb[3], int a8) {
    float hw = r.w / 2, hh = r.h / 2;
    if (hw <= 0 || hh <= 0 || a8 <= 0) return;
    float cx = r.x + hw, cy = r.y + hh;
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    float ihw = hw - border, ihh = hh - border, ir = std::max(radius - border, 0.0f);
    bool hole = border > 0 && ihw > 0 && ihh > 0;

    IRect box = intersect(pixelsOf(r), clip);
    if (box.empty()) return;
    const std::uint8_t solid[4] = {rgb[0], rgb[1], rgb[2], 255};

    for (int py = box.y0; py < box.y1; ++py) {
        float dy = std::fabs(static_cast<float>(py) + 0.5f - cy);
        std::uint8_t* row = pixelAt(s, 0, py);
        // Pixels px whose centre lies within `half` of cx: [first, last].
        auto span = [&](float half, int& first, int& last) {
            if (half < 0) {
                first = 1;
                last = 0;
                return;
            }
            first = pixel(std::ceil(cx - half - 0.5f));
            last = pixel(std::floor(cx + half - 0.5f));
        };
        int fullA, fullB, holeA, holeB;
        span(hole ? -1 : fullHalfWidth(dy, hw, hh, radius), fullA, fullB);
        span(hole ? fullHalfWidth(dy, ihw, ihh, ir) : -1, holeA, holeB);
        // Where the nearest edge is the top or the bottom one (of both shapes, for an outline),
        // coverage() takes the row's distance alone, so it is the same along the row: such
        // pixels are blended as one run. The test is coverage()'s own choice of branch.
        const float flatOuter = std::min(dy - (hh - radius), 0.0f);
        const float flatInner = std::min(dy - (ihh - ir), 0.0f);
        auto flat = [&](int px) {
            float dx = std::fabs(static_cast<float>(px) + 0.5f - cx);
            return dx - (hw - radius) <= flatOuter && (!hole || dx - (ihw - ir) <= flatInner);
        };
        auto special = [&](int px) {
            return (px >= holeA && px <= holeB) || (px >= fullA && px <= fullB);
        };
        for (int px = box.x0; px < box.x1; ++px) {
            if (px >= holeA && px <= holeB) {
                px = holeB;
                continue;
            }
            std::uint8_t* p = row + px * 4;
            if (px >= fullA && px <= fullB) {
                int end = std::min(fullB, box.x1 - 1);
                if (a8 == 255) {
                    fillSolid(p, end - px + 1, solid);
                } else {
                    blendSpan(p, end - px + 1, rgb, a8);
                }
                px = end;
                continue;
            }
            float dx = std::fabs(static_cast<float>(px) + 0.5f - cx);
            float cov = coverage(dx, dy, hw, hh, radius);
            if (hole) cov -= coverage(dx, dy, ihw, ihh, ir);
            // Rounded half up, as lround does for these non-negative values, without its call.
            int pa = static_cast<int>(cov * static_cast<float>(a8) + 0.5f);
            int end = px;
            if (flat(px))
                while (end + 1 < box.x1 && !special(end + 1) && flat(end + 1))
                    ++end;
            if (end == px) {
                if (pa > 0) blend(p, rgb, pa);
            } else if (pa >= 255) {
                fillSolid(p, end - px + 1, solid);
            } else if (pa > 0) {
                blendSpan(p, end - px + 1, rgb, pa);
            }
            px = end;
        }
    }
}

// Text coverage in a colour at an opacity, `h` rows tall (a flip squeezes it), clipped.
template <class Run>
void drawCoverage(paint::Image& s, const IRect& clip, const Run& t, int x, int y, int h,
                  const std::uint8_t rgb[3], int a8) {
    const IRect box = intersect({x, y, x + t.w, y + h}, clip);
    if (box.empty() || a8 <= 0) return;
    for (int py = box.y0; py < box.y1; ++py) {
        auto sy = static_cast<std::size_t>(static_cast<long long>(py - y) * t.h / h);
        const std::uint8_t* cov = t.coverage.data() + sy * static_cast<std::size_t>(t.w);
        std::uint8_t* row = pixelAt(s, 0, py);
        for (int px = box.x0; px < box.x1; ++px) {
            const int c = cov[px - x];
            if (c == 0) continue;
            std::uint8_t* p = row + px * 4;
            const int pa = a8 == 255 ? c : (c * a8 + 127) / 255;
            if (pa == 255) {
                p[0] = rgb[0];
                p[1] = rgb[1];
                p[2] = rgb[2];
                p[3] = 255;
            } else {
                blend(p, rgb, pa);
            }
        }
    }
}

}  // namespace

// One drawing step of a frame. A frame is its list of steps; the steps that differ from the
// last frame's mark what must be drawn again.
struct paint::Op {
    enum class Kind : std::uint8_t { Fill, Shape, Text, GroupBegin, GroupEnd, Picture };
    Kind kind = Kind::Fill;
    IRect bounds, clip;  // what it may change; where it may draw
    float x = 0, y = 0, w = 0, h = 0, radius = 0, border = 0;
    std::array<std::uint8_t, 3> rgb{};
    int a8 = 255;
    const void* source = nullptr;  // a text run or a picture
    unsigned long long id = 0;     // which text run: an address can be reused
    int tx = 0, ty = 0, th = 0, pw = 0, ph = 0;
    bool operator==(const Op&) const = default;
};

namespace {

using paint::Op;

struct Rec {
    std::vector<Op>& ops;

    void shape(const IRect& clip, const Rect& r, float radius, float border, const Color& c,
               float alpha) {
        float a = c.a * alpha;
        if (r.w <= 0 || r.h <= 0 || a <= 0.002f) return;
        Op op;
        op.kind = Op::Kind::Shape;
        op.bounds = intersect(pixelsOf(r), clip);
        if (op.bounds.empty()) return;
        op.clip = clip;
        op.x = r.x;
        op.y = r.y;
        op.w = r.w;
        op.h = r.h;
        op.radius = radius;
        op.border = border;
        op.rgb = {byteOf(c.r), byteOf(c.g), byteOf(c.b)};
        op.a8 = std::clamp(static_cast<int>(std::lround(a * 255)), 0, 255);
        ops.push_back(op);
    }
    void fill(const std::uint8_t px[4], int w, int h) {
        Op op;
        op.bounds = op.clip = {0, 0, w, h};
        op.rgb = {px[0], px[1], px[2]};
        ops.push_back(op);
    }
    template <class Run>
    void text(const IRect& clip, const Run& t, int x, int y, int h, const std::uint8_t rgb[3],
              int a8) {
        Op op;
        op.kind = Op::Kind::Text;
        op.bounds = intersect({x, y, x + t.w, y + h}, clip);
        if (op.bounds.empty() || a8 <= 0) return;
        op.clip = clip;
        op.rgb = {rgb[0], rgb[1], rgb[2]};
        op.a8 = a8;
        op.source = &t;
        op.id = t.id;
        op.tx = x;
        op.ty = y;
        op.th = h;
        ops.push_back(op);
    }
    void group(Op::Kind kind, const IRect& area, int a8) {
        Op op;
        op.kind = kind;
        op.bounds = op.clip = area;
        op.a8 = a8;
        ops.push_back(op);
    }
};

// Where a component that draws itself draws: its shapes go where the painter's own go, under
// its object's clip and opacity. What it asks for beyond any screen is left out.
struct DrawingCanvas final : Canvas {
    Rec& rec;
    IRect clip;
    float alpha;
    DrawingCanvas(Rec& r, IRect c, float a) : rec(r), clip(c), alpha(a) {}
    void shape(const Rect& r, float radius, float border, const Color& c) override {
        const auto fits = [](float v) { return std::abs(v) < 1e6f; };
        if (!fits(r.x) || !fits(r.y) || !fits(r.w) || !fits(r.h) || !fits(radius) || !fits(border))
            return;
        rec.shape(clip, r, std::max(0.0f, radius), std::max(0.0f, border), c, alpha);
    }
};

// A frame that has the colour of its tile shows as a tint of that colour: lighter on dark
// colours, darker on light ones, so a blank tile keeps a visible edge in both themes.
Color outlineTint(const Color& c) {
    float lum = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    auto mix = [](float v, float to, float k) { return v + (to - v) * k; };
    if (lum < 0.5f) return {mix(c.r, 1, 0.3f), mix(c.g, 1, 0.3f), mix(c.b, 1, 0.3f), c.a};
    return {mix(c.r, 0, 0.18f), mix(c.g, 0, 0.18f), mix(c.b, 0, 0.18f), c.a};
}

// A switch: on is a pill of its own colour with the knob at the right, off a grey pill with
// the knob at the left, so the two differ at a glance in either theme.
void drawSwitch(Rec& s, const IRect& clip, const Rect& r, const Color& c, bool on, float alpha) {
    float h = std::min(r.h, r.w / 1.6f);
    Rect pill{r.x, r.y + (r.h - h) / 2, r.w, h};
    Color off = Color::bytes(120, 120, 120, 255);
    off.a = c.a;
    s.shape(clip, pill, h / 2, 0, on ? c : off, alpha);
    float k = h * 0.74f, m = (h - k) / 2;
    Rect knob{on ? pill.x + pill.w - m - k : pill.x + m, pill.y + m, k, k};
    s.shape(clip, knob, k / 2, 0, Color::bytes(255, 255, 255, 255), alpha);
}

// A QR code inside a white field with the four modules of quiet space its readers need. Each
// module's edges fall on whole pixels, so a camera reads sharp edges even where a module is
// only a pixel or two; a dark run of a row is one rectangle.
void drawModules(Rec& s, const IRect& clip, const Rect& r, const Image& im, const Color& c,
                 float alpha) {
    const int side = im.side;
    if (side <= 0 || im.modules.size() != static_cast<std::size_t>(side) * side) return;
    const float field = std::floor(std::min(r.w, r.h));
    const float m = field / static_cast<float>(side + 8);
    const float x0 = std::round(r.x + (r.w - field) / 2), y0 = std::round(r.y + (r.h - field) / 2);
    const auto edge = [&](float origin, int n) {
        return origin + std::round(m * static_cast<float>(n + 4));
    };
    s.shape(clip, {x0, y0, field, field}, 0, 0, Color::bytes(255, 255, 255, 255), alpha);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side;) {
            if (!im.modules[static_cast<std::size_t>(y * side + x)]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < side && im.modules[static_cast<std::size_t>(y * side + end)])
                ++end;
            const float left = edge(x0, x), top = edge(y0, y);
            s.shape(clip, {left, top, edge(x0, end) - left, edge(y0, y + 1) - top}, 0, 0, c, alpha);
            x = end;
        }
    }
}

float luminance(const Color& c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

constexpr double kFlipLength = 0.25;
constexpr double kBounceLength = 0.15;
constexpr double kBounceStagger = 0.02;
// A row's five tiles.
constexpr double kWaveLength = kFlipLength + 4 * kBounceStagger + kBounceLength;

}  // namespace

namespace {
bool reduced = false;
bool highContrast = false;
}  // namespace

void setHighContrast(bool on) {
    highContrast = on;
}

void setReducedMotion(bool on) {
    reduced = on;
}

bool reducedMotion() {
    return reduced;
}

double animationLength(const std::string& name) {
    if (reduced && (name == "pop-flip" || name == "shrink" || name == "flip" || name == "bounce" ||
                    name == "wave" || name == "shake" || name == "copied"))
        return 0;
    if (name == "pop-flip" || name == "shrink") return 0.1;
    if (name == "flip") return kFlipLength;
    if (name == "bounce") return kBounceLength;
    if (name == "wave") return kWaveLength;
    if (name == "fade-in") return 0.2;
    if (name == "copied") return 1.5;
    if (name == "shake") return 0.3;
    if (name == "notice-fade") return 1.6;
    if (name == "fade-scale-in") return 0.2;
    return 0;
}

std::string animationOf(const Object& o) {
    if (!o.animator) return "";
    const std::string& name = o.animator->playing;
    if (name != "pop-flip") return name;
    for (const auto& c : o.children)
        if (c->image && c->image->shape == "frame" && !c->activeSelf()) return "flip";
    return name;
}

AnimState animationAt(const std::string& name, double t, float unitPixels) {
    AnimState st;
    double len = animationLength(name);
    if (len <= 0 || t < 0 || t >= len) return st;
    auto u = static_cast<float>(t / len);
    if (name == "pop-flip") {
        st.scale = 1 + 0.1f * sine(kPi * u);
    } else if (name == "flip") {
        // Edge-on at the middle: the old look before it, the new one after.
        st.scaleY = std::abs(cosine(kPi * u));
        st.oldLook = u < 0.5f;
    } else if (name == "bounce") {
        st.offsetY = -12 * unitPixels * sine(kPi * u);
    } else if (name == "fade-in") {
        st.alpha = u;
    } else if (name == "copied") {
        // A small pop as it copies; the label says so for the rest of the moment.
        if (t < 0.15) st.scale = 1 + 0.06f * sine(kPi * static_cast<float>(t / 0.15));
    } else if (name == "shrink") {
        st.scale = 1 - 0.1f * sine(kPi * u);
    } else if (name == "shake") {
        st.offsetX = 10 * unitPixels * sine(6 * kPi * u) * (1 - u);
    } else if (name == "notice-fade") {
        st.notice = true;
        st.alpha = t < 1.2 ? 1.0f : static_cast<float>(1 - (t - 1.2) / 0.4);
    } else if (name == "fade-scale-in") {
        float e = 1 - (1 - u) * (1 - u);
        st.alpha = u;
        if (!reduced) st.scale = 0.9f + 0.1f * e;
    }
    return st;
}

AnimState waveAt(double t, std::size_t index, float unitPixels) {
    return animationAt("bounce", t - kFlipLength - static_cast<double>(index) * kBounceStagger,
                       unitPixels);
}

namespace {

// The wave a parent plays moves its children, not itself.
AnimState ownAnimation(const Object& o, double time) {
    if (!o.animator || o.animator->playing.empty()) return {};
    const std::string name = animationOf(o);
    if (name == "wave") return {};
    return animationAt(name, time - o.animator->startedAt, o.unit);
}

bool inWave(const Object& o, double time, AnimState& st) {
    const Object* p = o.parent;
    if (!p || !p->animator || p->animator->playing != "wave") return false;
    const double t = time - p->animator->startedAt;
    if (t < 0 || t >= kWaveLength) return false;
    for (std::size_t i = 0; i < p->children.size(); ++i)
        if (p->children[i].get() == &o) {
            const AnimState w = waveAt(t, i, o.unit);
            st.offsetY += w.offsetY;
            return true;
        }
    return false;
}

}  // namespace

// What a parent hands down: a transform p -> (p.x * scale + tx, p.y * scaleY + ty), an
// opacity, the clip, the notice look, and where a bar's fill ends (its count sits there).
struct Painter::Draw {
    float scale = 1, scaleY = 1, tx = 0, ty = 0;
    float alpha = 1;
    bool notice = false;
    const Color* textColor = nullptr;  // a tile's letter in the tile's old look
    float textRight = -1;
    IRect clip;
    const Screen* screen = nullptr;

    Rect apply(const Rect& r) const {
        return {r.x * scale + tx, r.y * scaleY + ty, r.w * scale, r.h * scaleY};
    }
};

namespace {

std::vector<paint::FontBytes> installedFaces() {
    std::vector<paint::FontBytes> faces;
    for (const auto& f : Painter::kFontFiles) {
        faces.push_back(paint::FontBytes::map(f.path));
        if (faces.back().empty())
            throw FontError(std::string("cannot read the font ") + f.path +
                            ": install the Debian package " + f.package);
    }
    return faces;
}

std::vector<paint::FontBytes> held(std::vector<std::vector<unsigned char>> faces) {
    std::vector<paint::FontBytes> out;
    for (auto& f : faces)
        out.emplace_back(std::move(f));
    return out;
}

}  // namespace

Painter::Painter() : Painter(installedFaces()) {}

Painter::Painter(std::vector<std::vector<unsigned char>> faces) : Painter(held(std::move(faces))) {}

Painter::Painter(std::vector<paint::FontBytes> faces) {
    if (faces.size() != kFontFiles.size()) throw FontError("the painter needs three font faces");
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const FontFile& f = kFontFiles[i];
        try {
            faces_.push_back(std::make_unique<paint::Font>(std::move(faces[i]), f.name));
        } catch (const std::runtime_error& e) {
            throw FontError(std::string(e.what()) + " (" + f.path + ", in the Debian package " +
                            f.package + ")");
        }
    }
}

Painter::~Painter() = default;

namespace {

// Code points of UTF-8 text; a byte that starts no character reads as U+FFFD.
std::u32string decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            ok = (n >> 6) == 2;
            c = c << 6 | (n & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// Where each glyph of one line starts, at a size, with the pair kerning; `end` is the pen after
// the last.
struct Placed {
    std::vector<int> glyphs;
    std::vector<float> x;
    float end = 0;
};

Placed place(const paint::Font& f, int px, std::u32string_view line) {
    Placed p;
    const float s = f.scale(px);
    float pen = 0;
    int prev = 0;
    for (char32_t c : line) {
        int g = f.glyph(c);
        pen += static_cast<float>(f.kerning(prev, g)) * s;
        p.glyphs.push_back(g);
        p.x.push_back(pen);
        pen += static_cast<float>(f.advance(g)) * s;
        prev = g;
    }
    p.end = pen;
    return p;
}

int widthOf(const paint::Font& f, int px, std::u32string_view line) {
    return pixel(std::ceil(place(f, px, line).end));
}

// Lines no wider than `width`, broken at spaces and at the text's own line breaks; a word that
// is wider alone is broken where it must.
std::vector<std::u32string> wrap(const paint::Font& f, int px, const std::u32string& text,
                                 int width) {
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t nl = text.find(U'\n', start);
        std::u32string para = text.substr(start, nl == std::u32string::npos ? nl : nl - start);
        std::u32string line;
        std::size_t i = 0;
        while (i <= para.size()) {
            std::size_t sp = para.find(U' ', i);
            if (sp == std::u32string::npos) sp = para.size();
            std::u32string word = para.substr(i, sp - i);
            std::u32string tried = line.empty() ? word : line + U' ' + word;
            if (widthOf(f, px, tried) <= width || (line.empty() && word.empty())) {
                line = std::move(tried);
            } else {
                if (!line.empty()) lines.push_back(std::move(line));
                line.clear();
                // The word alone, cut into pieces that fit: after a full stop or a hyphen
                // where one fits ("29.12." over "2024"), else where it must.
                while (word.size() > 1 && widthOf(f, px, word) > width) {
                    std::size_t n = 1;
                    while (n + 1 < word.size() && widthOf(f, px, word.substr(0, n + 1)) <= width)
                        ++n;
                    const std::size_t mark = word.substr(0, n).find_last_of(U".-");
                    if (mark != std::u32string::npos && mark > 0) n = mark + 1;
                    lines.push_back(word.substr(0, n));
                    word.erase(0, n);
                }
                line = std::move(word);
            }
            i = sp + 1;
        }
        lines.push_back(std::move(line));
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// Adds a glyph's coverage into a run's, clipped to it.
void stamp(std::vector<std::uint8_t>& into, int w, int h, const paint::GlyphBitmap& g, int x,
           int y) {
    for (int gy = 0; gy < g.height; ++gy) {
        int ty = y + gy;
        if (ty < 0 || ty >= h) continue;
        for (int gx = 0; gx < g.width; ++gx) {
            int tx = x + gx;
            if (tx < 0 || tx >= w) continue;
            auto& d = into[static_cast<std::size_t>(ty) * static_cast<std::size_t>(w) +
                           static_cast<std::size_t>(tx)];
            int sum =
                d + g.coverage[static_cast<std::size_t>(gy) * static_cast<std::size_t>(g.width) +
                               static_cast<std::size_t>(gx)];
            d = static_cast<std::uint8_t>(std::min(sum, 255));
        }
    }
}

constexpr int kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2;

}  // namespace

const Painter::CachedText* Painter::renderText(const Text& t, int face, int px, int boxW,
                                               int boxH) {
    int align = t.align == "left" ? kAlignLeft : t.align == "right" ? kAlignRight : kAlignCentre;
    TextKey key{t.value, face, px, boxW, boxH, align};
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUsed = paints_;
        return it->second.w > 0 ? &it->second : nullptr;
    }
    const paint::Font& f = *faces_[static_cast<std::size_t>(face)];
    const std::u32string text = decode(t.value);
    bool breaks = text.find(U'\n') != std::u32string::npos;
    std::vector<std::u32string> lines;
    int size = px, chosen = 0;
    for (int attempt = 0; attempt < 12 && size >= 4; ++attempt) {
        const paint::LineMetrics m = f.metrics(size);
        int w = widthOf(f, size, text);
        bool fitsLine = !breaks && w <= boxW;
        if (fitsLine || (!breaks && boxH < 2 * m.lineSkip)) {
            // One line: shrink until it is as wide as its box.
            if (!fitsLine && w > 0) {
                int smaller = std::max(4, size * boxW / w);
                if (smaller < size) {
                    size = smaller;
                    continue;
                }
            }
            lines = {text};
            chosen = size;
            break;
        }
        // Several lines, wrapped at the box; shrink until they are as tall as the box.
        lines = wrap(f, size, text, std::max(1, boxW));
        int h = m.lineSkip * static_cast<int>(lines.size() - 1) + m.height;
        if (h <= boxH || attempt == 11) {
            chosen = size;
            break;
        }
        size = size * 9 / 10;
    }
    CachedText out;
    out.lastUsed = paints_;
    out.id = ++textRuns_;
    if (chosen > 0) {
        const paint::LineMetrics m = f.metrics(chosen);
        std::vector<Placed> placed;
        for (const auto& l : lines) {
            placed.push_back(place(f, chosen, l));
            out.w = std::max(out.w, pixel(std::ceil(placed.back().end)));
        }
        out.h = m.lineSkip * static_cast<int>(lines.size() - 1) + m.height;
        if (out.w > 0 && out.h > 0 && out.w <= 16384 && out.h <= 16384) {
            out.coverage.assign(static_cast<std::size_t>(out.w) * static_cast<std::size_t>(out.h),
                                0);
            for (std::size_t i = 0; i < placed.size(); ++i) {
                const Placed& p = placed[i];
                int lw = pixel(std::ceil(p.end));
                int x0 = align == kAlignLeft    ? 0
                         : align == kAlignRight ? out.w - lw
                                                : (out.w - lw) / 2;
                int baseline = static_cast<int>(i) * m.lineSkip + m.ascent;
                for (std::size_t k = 0; k < p.glyphs.size(); ++k) {
                    // The pen's fraction of a pixel in quarters: glyphs are drawn once for
                    // each and kept.
                    float x = static_cast<float>(x0) + p.x[k];
                    float whole = std::floor(x);
                    int quarter = std::clamp(pixel((x - whole) * 4), 0, 3);
                    const auto glyphKey = static_cast<std::uint64_t>(face) << 48 |
                                          static_cast<std::uint64_t>(chosen & 0xFFFF) << 32 |
                                          static_cast<std::uint64_t>(p.glyphs[k]) << 2 |
                                          static_cast<std::uint64_t>(quarter);
                    auto found = glyphs_.find(glyphKey);
                    if (found == glyphs_.end()) {
                        if (glyphs_.size() >= 4096) glyphs_.clear();
                        found = glyphs_
                                    .emplace(glyphKey, f.render(p.glyphs[k], chosen,
                                                                static_cast<float>(quarter) / 4))
                                    .first;
                    }
                    const paint::GlyphBitmap& g = found->second;
                    stamp(out.coverage, out.w, out.h, g, pixel(whole) + g.x0, baseline + g.y0);
                }
            }
        } else {
            out.w = out.h = 0;
        }
    }
    auto& stored = texts_[key] = std::move(out);
    return stored.w > 0 ? &stored : nullptr;
}

void Painter::paint(const Screen& screen, int w, int h) {
    w = std::max(1, w);
    h = std::max(1, h);
    if (frame_.width != w || frame_.height != h) {
        frame_.width = w;
        frame_.height = h;
        // Copied from zeroed memory rather than made zero a byte at a time, which is what a
        // build for size does (a call a byte, 10 MB on a phone's screen).
        const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        const std::unique_ptr<std::uint8_t, void (*)(void*)> zeros(
            static_cast<std::uint8_t*>(std::calloc(n, 1)), &std::free);
        if (zeros)
            frame_.pixels.assign(zeros.get(), zeros.get() + n);
        else
            frame_.pixels.assign(n, 0);
        shown_.clear();
        whole_ = true;
    }
    dropUnusedTexts();
    ++paints_;
    ops_.clear();
    const std::uint8_t black[4] = {0, 0, 0, 255};
    Rec{ops_}.fill(black, w, h);

    // The press shows on the button that the tap reached.
    pressed_ = nullptr;
    if (pressScreen_ == &screen && pressScreenNumber_ == screen.number &&
        screen.time >= pressTime_ && screen.time - pressTime_ < kPressLength)
        pressed_ = screen.buttonAt(pressX_, pressY_);

    if (screen.root) {
        Draw d;
        d.clip = {0, 0, w, h};
        d.screen = &screen;
        drawObject(*screen.root, d);
    }
    pending_ = true;
}

void Painter::paintOver(const Screen& screen) {
    if (frame_.pixels.empty() || !screen.root) return;
    const Object* pressed = pressed_;
    pressed_ = nullptr;
    Draw d;
    d.clip = {0, 0, frame_.width, frame_.height};
    d.screen = &screen;
    drawObject(*screen.root, d);
    pressed_ = pressed;
    pending_ = true;
}

void Painter::paintRing(const Rect& r) {
    if (frame_.pixels.empty()) return;
    const IRect clip{0, 0, frame_.width, frame_.height};
    const float t = std::max(2.0f, std::round(std::min(r.w, r.h) / 24));
    const Rect inner{r.x - t, r.y - t, r.w + 2 * t, r.h + 2 * t};
    const Rect outer{inner.x - t, inner.y - t, inner.w + 2 * t, inner.h + 2 * t};
    Rec rec{ops_};
    rec.shape(clip, outer, 3 * t, t, Color::bytes(0, 0, 0, 255), 1);
    rec.shape(clip, inner, 2 * t, t, Color::bytes(255, 255, 255, 255), 1);
    pending_ = true;
}

void Painter::dropUnusedTexts() {
    // Texts not drawn for a while go, so a changing label does not pile up runs; a screen that
    // shows very many at once keeps only this frame's.
    const unsigned long long keep = texts_.size() > 1024 ? 0 : 120;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.lastUsed + keep < paints_) {
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

int faceOf(const Text& t) {
    return t.font == "icons" ? kIcons : (t.bold ? kSansBold : kSans);
}

int pixelSizeOf(const Text& t, float unit) {
    return std::max(1, pixel(std::round(t.size * unit)));
}

}  // namespace

bool Painter::textOutside(const Text& t, const Rect& r, float unit, float squeeze,
                          const IRect& clip) const {
    // A run only shrinks from the size asked, and has at most a line for each character and
    // one more; it is centred on its box. The rows of a long scrolled list that lie out of
    // sight are not laid out at all then.
    if (r.y < static_cast<float>(clip.y1) && r.y + r.h > static_cast<float>(clip.y0)) return false;
    const paint::Font& f = *faces_[static_cast<std::size_t>(faceOf(t))];
    const float most = static_cast<float>(f.metrics(pixelSizeOf(t, unit)).lineSkip) *
                       static_cast<float>(t.value.size() + 1) * std::max(1.0f, squeeze);
    const float mid = r.y + r.h / 2;
    return mid + most / 2 + 2 < static_cast<float>(clip.y0) ||
           mid - most / 2 - 2 > static_cast<float>(clip.y1);
}

const Painter::CachedText* Painter::textRun(const Text& t, const Rect& r, float unit) {
    int face = faceOf(t);
    int px = pixelSizeOf(t, unit);
    int boxW = std::max(1, pixel(std::round(r.w)));
    int boxH = std::max(1, pixel(std::round(r.h)));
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
        float x1 = std::max(b.x + b.w, k.x + k.w), y1 = std::max(b.y + b.h, k.y + k.h);
        b.x = std::min(b.x, k.x);
        b.y = std::min(b.y, k.y);
        b.w = x1 - b.x;
        b.h = y1 - b.y;
    }
    return b;
}

}  // namespace

void Painter::drawObject(const Object& o, const Draw& parent, bool force) {
    if (!o.activeSelf() && !force) return;
    if (o.scale.x <= 0 || o.scale.y <= 0) return;  // scaled to nothing: neither it nor its children
    Draw d = parent;
    d.textRight = -1;
    const Screen& screen = *parent.screen;
    float groupAlpha = 1;
    bool oldLook = false;
    AnimState st = ownAnimation(o, screen.time);
    const bool waving = inWave(o, screen.time, st);
    if ((o.animator && !o.animator->playing.empty()) || waving) {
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
        if (o.children.empty())
            d.alpha *= st.alpha;
        else
            groupAlpha = st.alpha;
    }
    if (o.button && !o.button->interactable) d.alpha *= 0.45f;

    Rec s{ops_};
    IRect groupArea;
    int groupA8 = 255;
    std::size_t groupAt = 0;
    if (groupAlpha < 0.999f) {
        if (groupAlpha <= 0.002f) return;
        groupArea = intersect(pixelsOf(d.apply(boundsOf(o))), d.clip);
        if (groupArea.empty()) return;
        groupA8 = std::clamp(static_cast<int>(std::lround(groupAlpha * 255)), 0, 255);
        groupAt = ops_.size();
        s.group(Op::Kind::GroupBegin, groupArea, groupA8);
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
        const std::uint8_t px[4] = {byteOf(c.r), byteOf(c.g), byteOf(c.b), 255};
        s.fill(px, frame_.width, frame_.height);
    }
    float unit = o.unit * d.scale;
    if (o.image && o.image->enabled && r.h >= 0.5f) {
        const Image& im = *o.image;
        Color c = d.notice ? Color::bytes(255, 255, 255, 255) : (oldFrame ? oldFill : im.color);
        if (&o == pressed_) {
            if (c.a < 0.1f) {
                s.shape(d.clip, r, im.radius * unit, 0, Color::bytes(128, 128, 128, 70), d.alpha);
            } else {
                c.r *= 0.75f;
                c.g *= 0.75f;
                c.b *= 0.75f;
            }
        }
        if (im.sprite == "toggle_on" || im.sprite == "toggle_off") {
            drawSwitch(s, d.clip, r, c, im.sprite == "toggle_on", d.alpha);
        } else if (im.shape == "frame") {
            s.shape(d.clip, r, im.radius * unit, std::max(1.0f, im.border * unit), outlineTint(c),
                    d.alpha);
        } else if (im.shape == "modules") {
            drawModules(s, d.clip, r, im, c, d.alpha);
        } else if (im.shape == "circle" || im.shape == "ring") {
            float k = std::min(r.w, r.h);
            Rect sq{r.x + (r.w - k) / 2, r.y + (r.h - k) / 2, k, k};
            float border = im.shape == "ring" ? std::max(1.0f, im.border * unit) : 0;
            s.shape(d.clip, sq, k / 2, border, c, d.alpha);
        } else {
            float radius = im.shape == "rounded" ? im.radius * unit : 0;
            s.shape(d.clip, r, radius, 0, c, d.alpha);
            // The light box needs an edge to stand out on a light screen.
            if (d.notice)
                s.shape(d.clip, r, radius, std::max(1.0f, 1.5f * unit),
                        Color::bytes(128, 128, 128, 150), d.alpha);
            if (!oldFrame && !d.notice && !im.pattern.empty()) {
                const float k = std::min(r.w, r.h);
                if (im.pattern == "dot") {
                    const float dot = std::max(3.0f, k * 0.16f);
                    s.shape(d.clip, {r.x + r.w - dot - k * 0.1f, r.y + k * 0.1f, dot, dot}, dot / 2,
                            0, im.patternColor, d.alpha);
                } else if (im.pattern == "stripe") {
                    const float h = std::max(2.0f, k * 0.07f);
                    s.shape(d.clip, {r.x + r.w * 0.2f, r.y + r.h - h - k * 0.1f, r.w * 0.6f, h},
                            h / 2, 0, im.patternColor, d.alpha);
                }
            }
            // In the high-contrast look every button shows its edge, in the colour of its
            // label (which reads on what is around it).
            if (highContrast && o.button && c.a > 0.1f) {
                const Text* label = const_cast<Object&>(o).firstText();
                const Color edge = label                 ? label->color
                                   : luminance(c) < 0.5f ? Color::bytes(255, 255, 255, 255)
                                                         : Color::bytes(0, 0, 0, 255);
                s.shape(d.clip, r, radius, std::max(2.0f, 1.5f * unit), edge, d.alpha);
            }
        }
    }
    if (o.slider) {
        // A bar is its fill alone, as long as its value, but always long enough for the count
        // that rides at its end; an empty bar is a grey stub.
        const Slider& sl = *o.slider;
        float span = sl.max - sl.min;
        float f = span > 0 ? std::clamp((sl.value - sl.min) / span, 0.0f, 1.0f) : 0;
        float pad = 8 * unit;
        float least = r.h;
        for (const auto& c : o.children)
            if (c->activeSelf() && c->text && !c->text->value.empty())
                if (const CachedText* ts = textRun(*c->text, d.apply(c->world), c->unit * d.scale))
                    least = std::max(least, static_cast<float>(ts->w) + 2 * pad);
        Rect fill = r;
        fill.w = std::min(r.w, std::max(least, r.w * f));
        Color fc = f > 0 ? sl.fill : Color::bytes(110, 110, 110, 255);
        s.shape(d.clip, fill, std::min(fill.h / 2, 5 * unit), 0, fc, d.alpha);
        d.textRight = fill.x + fill.w - pad;
    }
    if (!o.drawings.items.empty() && r.h >= 0.5f) {
        DrawingCanvas canvas{s, d.clip, d.alpha};
        for (const auto& drawing : o.drawings.items)
            drawing->draw(canvas, r, unit);
    }
    if (o.text && !o.text->value.empty() && r.h >= 0.5f) {
        const Text& t = *o.text;
        // Only the colour differs from the text's own: the run is laid out from `t`.
        Color color = t.color;
        if (d.notice) color = Color::bytes(0, 0, 0, 255);
        if (parent.textColor) color = *parent.textColor;
        float a = color.a * d.alpha;
        // Rendered at the horizontal scale; a flip squeezes it to the vertical one.
        Rect flat = r;
        float squeeze = d.scaleY / d.scale;
        flat.h = r.h / squeeze;
        const CachedText* ts = a > 0.002f && !textOutside(t, r, unit, squeeze, d.clip)
                                   ? textRun(t, flat, unit)
                                   : nullptr;
        if (ts) {
            int h = pixel(std::round(static_cast<float>(ts->h) * squeeze));
            int x = 0, y = pixel(std::round(r.y + (r.h - static_cast<float>(h)) / 2));
            if (parent.textRight >= 0 && t.align == "right")
                x = pixel(std::round(parent.textRight)) - ts->w;
            else if (t.align == "left")
                x = pixel(std::round(r.x));
            else if (t.align == "right")
                x = pixel(std::round(r.x + r.w)) - ts->w;
            else
                x = pixel(std::round(r.x + (r.w - static_cast<float>(ts->w)) / 2));
            const std::uint8_t rgb[3] = {byteOf(color.r), byteOf(color.g), byteOf(color.b)};
            if (h > 0) s.text(d.clip, *ts, x, y, h, rgb, byteOf(a));
        }
    }
    if (o.scroll) d.clip = intersect(d.clip, pixelsOf(r));
    if (!d.clip.empty()) {
        Draw inner = d;
        if (oldFrame) inner.textColor = &oldLetter;
        for (const auto& c : o.children)
            drawObject(*c, inner, c.get() == oldFrame);
    }
    if (!groupArea.empty()) {
        // Only what the subtree drew is blended: elsewhere the picture and what lay under it
        // are the same pixels, and a scrolled list's hidden rows would make the area far larger.
        IRect drawn;
        for (std::size_t i = groupAt + 1; i < ops_.size(); ++i)
            drawn = unite(drawn, ops_[i].bounds);
        drawn = intersect(drawn, groupArea);
        if (drawn.empty()) {
            ops_.resize(groupAt);
        } else {
            ops_[groupAt].bounds = ops_[groupAt].clip = drawn;
            s.group(Op::Kind::GroupEnd, drawn, groupA8);
        }
    }
}

void Painter::paintPicture(const std::uint8_t* rgba, int width, int height, PixelRect to) {
    if (!rgba || width <= 0 || height <= 0 || to.empty() || frame_.pixels.empty()) return;
    Op op;
    op.kind = Op::Kind::Picture;
    op.clip = to;
    op.bounds = intersect(to, {0, 0, frame_.width, frame_.height});
    if (op.bounds.empty()) return;
    op.source = rgba;
    op.pw = width;
    op.ph = height;
    ops_.push_back(op);
    pending_ = true;
}

const paint::Image& Painter::frame() const {
    flush();
    return frame_;
}

std::vector<PixelRect> Painter::takeDamage() {
    flush();
    return std::exchange(damage_, {});
}

namespace {

// Adds a rectangle to a short list, merging what overlaps or nearly touches: a few larger
// rectangles copy faster than many small ones.
void addRect(std::vector<IRect>& list, IRect r, const IRect& whole) {
    r = intersect(r, whole);
    if (r.empty()) return;
    constexpr int kNear = 16;
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = list.begin(); it != list.end(); ++it) {
            IRect grown{it->x0 - kNear, it->y0 - kNear, it->x1 + kNear, it->y1 + kNear};
            if (!intersect(grown, r).empty()) {
                r = unite(r, *it);
                list.erase(it);
                merged = true;
                break;
            }
        }
    }
    list.push_back(r);
    constexpr std::size_t kMost = 8;
    if (list.size() > kMost) {
        IRect all;
        for (const auto& x : list)
            all = unite(all, x);
        list = {all};
    }
}

// Marks the steps of `a` and of `b` left out of a longest run the two share in order
// (Myers' difference): the steps between them keep their order, so only the marked ones can
// change a pixel. A letter typed adds one step in the middle of the frame's: without this,
// every step after it up to the next change would count as changed. False when the two differ
// in more than `most` steps, where looking further costs more than drawing.
bool unshared(const Op* a, int n, const Op* b, int m, int most, std::vector<char>& goneA,
              std::vector<char>& newB) {
    const int limit = std::min(n + m, most), off = limit + 1;
    std::vector<int> v(static_cast<std::size_t>(2 * limit + 3), 0);
    std::vector<std::vector<int>> trace;
    // Steps alike along many diagonals (a page of calendar cells) cost a comparison each:
    // past a few passes over both lists, drawing is the cheaper answer.
    long budget = 8L * (n + m) + 4096;
    for (int d = 0; d <= limit; ++d) {
        trace.push_back(v);
        for (int k = -d; k <= d; k += 2) {
            const bool down = k == -d || (k != d && v[off + k - 1] < v[off + k + 1]);
            int x = down ? v[off + k + 1] : v[off + k - 1] + 1, y = x - k;
            while (x < n && y < m && a[x] == b[y])
                ++x, ++y, --budget;
            if (--budget < 0) return false;
            v[off + k] = x;
            if (x < n || y < m) continue;
            goneA.assign(static_cast<std::size_t>(n), 0);
            newB.assign(static_cast<std::size_t>(m), 0);
            for (int e = d; e > 0; --e) {
                const std::vector<int>& before = trace[static_cast<std::size_t>(e)];
                const int ke = x - y;
                const bool fromAbove =
                    ke == -e || (ke != e && before[off + ke - 1] < before[off + ke + 1]);
                const int pk = fromAbove ? ke + 1 : ke - 1, px = before[off + pk], py = px - pk;
                while (x > px && y > py)
                    --x, --y;
                if (fromAbove)
                    newB[static_cast<std::size_t>(py)] = 1;
                else
                    goneA[static_cast<std::size_t>(px)] = 1;
                x = px;
                y = py;
            }
            return true;
        }
    }
    return false;
}

}  // namespace

void Painter::flush() const {
    if (!pending_) return;
    pending_ = false;
    const IRect whole{0, 0, frame_.width, frame_.height};
    std::vector<IRect> rects;
    // When the last frame's steps all begin this one (a panel opens over it), its pixels are
    // what those steps draw: only the steps added are drawn over them.
    std::size_t from = 0;
    if (whole_) {
        rects = {whole};
    } else {
        // Steps alike at both ends draw alike; what lies between changed.
        const std::size_t n = shown_.size(), m = ops_.size(), least = std::min(n, m);
        std::size_t head = 0, tail = 0;
        while (head < least && shown_[head] == ops_[head])
            ++head;
        while (tail < least - head && shown_[n - 1 - tail] == ops_[m - 1 - tail])
            ++tail;
        if (head == n) from = head;
        constexpr int kMostChanged = 96;
        std::vector<char> gone, added;
        if (unshared(shown_.data() + head, static_cast<int>(n - tail - head), ops_.data() + head,
                     static_cast<int>(m - tail - head), kMostChanged, gone, added)) {
            for (std::size_t i = 0; i < gone.size(); ++i)
                if (gone[i]) addRect(rects, shown_[head + i].bounds, whole);
            for (std::size_t i = 0; i < added.size(); ++i)
                if (added[i]) addRect(rects, ops_[head + i].bounds, whole);
        } else if (n == m) {
            for (std::size_t i = head; i < n - tail; ++i)
                if (!(shown_[i] == ops_[i])) {
                    addRect(rects, shown_[i].bounds, whole);
                    addRect(rects, ops_[i].bounds, whole);
                }
        } else {
            for (std::size_t i = head; i < n - tail; ++i)
                addRect(rects, shown_[i].bounds, whole);
            for (std::size_t i = head; i < m - tail; ++i)
                addRect(rects, ops_[i].bounds, whole);
        }
    }
    whole_ = false;
    shown_ = ops_;
    for (const IRect& r : rects) {
        replay(r, from);
        addRect(damage_, r, whole);
    }
    // The copies under a fading panel can be a whole frame each: none are kept once nothing
    // fades.
    if (std::none_of(ops_.begin(), ops_.end(),
                     [](const Op& op) { return op.kind == Op::Kind::GroupBegin; }))
        under_.clear();
}

namespace {

// The pixels that an opaque shape surely paints in its own colour whatever lies under them:
// those a pixel further in than its edge and its corners need. None for an outline.
IRect solidPart(const Op& op) {
    if (op.kind != Op::Kind::Shape || op.a8 != 255 || op.border > 0) return {};
    const float hw = op.w / 2, hh = op.h / 2, cx = op.x + hw, cy = op.y + hh;
    const float r = std::clamp(op.radius, 0.0f, std::min(hw, hh));
    // Pixels whose centre lies within `half` of `mid`, no further out than the shape's own;
    // kept in range before they are made integers.
    auto band = [](float mid, float half, int lo, int hi, int& a, int& b) {
        auto inside = [&](float v) {
            return v >= static_cast<float>(lo) && v <= static_cast<float>(hi)
                       ? static_cast<int>(v)
                       : (v > static_cast<float>(hi) ? hi : lo);
        };
        a = inside(std::ceil(mid - half - 0.5f));
        b = inside(std::floor(mid + half - 0.5f) + 1);
    };
    const IRect& o = op.bounds;
    IRect tall, wide;
    band(cx, hw - 1, o.x0, o.x1, tall.x0, tall.x1);
    band(cy, hh - r - 1, o.y0, o.y1, tall.y0, tall.y1);
    band(cx, hw - r - 1, o.x0, o.x1, wide.x0, wide.x1);
    band(cy, hh - 1, o.y0, o.y1, wide.y0, wide.y1);
    auto size = [](const IRect& x) {
        return x.empty() ? 0LL : static_cast<long long>(x.width()) * x.height();
    };
    return intersect(size(tall) >= size(wide) ? tall : wide, intersect(op.bounds, op.clip));
}

}  // namespace

void Painter::replay(const IRect& area, std::size_t from) const {
    // A fill covers the whole frame: what came before it never shows. Nor does what lies under
    // an opaque shape outside any fading group: where the largest such shape covers the area,
    // the steps are drawn from it on, and around it from the start.
    std::size_t start = from, cover = 0;
    IRect covered;
    long long most = 0;
    int depth = 0;
    for (std::size_t i = from; i < ops_.size(); ++i) {
        const Op& op = ops_[i];
        if (op.kind == Op::Kind::GroupBegin) ++depth;
        if (op.kind == Op::Kind::GroupEnd) --depth;
        if (depth != 0) continue;
        if (op.kind == Op::Kind::Fill) {
            start = i;
            most = 0;
            covered = {};
        }
        const IRect solid = intersect(solidPart(op), area);
        if (solid.empty()) continue;
        const long long size = static_cast<long long>(solid.width()) * solid.height();
        if (size > most) {
            most = size;
            cover = i;
            covered = solid;
        }
    }
    // Small shapes save less than the pieces around them cost.
    if (most * 8 < static_cast<long long>(area.width()) * area.height() || most < 4096) {
        draw(area, start);
        return;
    }
    draw(covered, cover);
    const IRect around[] = {{area.x0, area.y0, area.x1, covered.y0},
                            {area.x0, covered.y1, area.x1, area.y1},
                            {area.x0, covered.y0, covered.x0, covered.y1},
                            {covered.x1, covered.y0, area.x1, covered.y1}};
    for (const IRect& piece : around)
        if (!piece.empty()) draw(piece, start);
}

void Painter::draw(const IRect& area, std::size_t start) const {
    std::size_t groups = 0;
    for (std::size_t i = start; i < ops_.size(); ++i) {
        const Op& op = ops_[i];
        const IRect box = intersect(op.bounds, area);
        if (box.empty()) continue;
        const IRect clip = intersect(op.clip, area);
        switch (op.kind) {
            case Op::Kind::Fill: {
                const std::uint8_t px[4] = {op.rgb[0], op.rgb[1], op.rgb[2], 255};
                for (int y = box.y0; y < box.y1; ++y)
                    fillSolid(pixelAt(frame_, box.x0, y), box.width(), px);
                break;
            }
            case Op::Kind::Shape:
                fillShape(frame_, clip, {op.x, op.y, op.w, op.h}, op.radius, op.border,
                          op.rgb.data(), op.a8);
                break;
            case Op::Kind::Text:
                drawCoverage(frame_, clip, *static_cast<const CachedText*>(op.source), op.tx, op.ty,
                             op.th, op.rgb.data(), op.a8);
                break;
            case Op::Kind::GroupBegin: {
                // What lies under a fading subtree, to blend the subtree over once it is drawn.
                if (groups == under_.size()) under_.emplace_back();
                auto& under = under_[groups++];
                const auto rowBytes = static_cast<std::size_t>(box.width()) * 4;
                under.resize(rowBytes * static_cast<std::size_t>(box.height()));
                for (int y = box.y0; y < box.y1; ++y)
                    std::memcpy(under.data() + static_cast<std::size_t>(y - box.y0) * rowBytes,
                                pixelAt(frame_, box.x0, y), rowBytes);
                break;
            }
            case Op::Kind::GroupEnd: {
                if (groups == 0) break;
                const auto& under = under_[--groups];
                const int a8 = op.a8, na = 255 - a8;
                const auto rowBytes = static_cast<std::size_t>(box.width()) * 4;
                const auto a16 = static_cast<std::uint16_t>(a8),
                           na16 = static_cast<std::uint16_t>(na);
                for (int y = box.y0; y < box.y1; ++y) {
                    std::uint8_t* p = pixelAt(frame_, box.x0, y);
                    const std::uint8_t* q =
                        under.data() + static_cast<std::size_t>(y - box.y0) * rowBytes;
                    for (std::size_t k = 0; k < rowBytes; ++k)
                        p[k] = static_cast<std::uint8_t>(
                            div255(static_cast<std::uint16_t>(p[k] * a16 + q[k] * na16 + 127)));
                }
                break;
            }
            case Op::Kind::Picture: {
                // Nearest pixel: the pictures are small icons drawn at about their own size.
                const auto* rgba = static_cast<const std::uint8_t*>(op.source);
                const IRect& to = op.clip;
                for (int y = box.y0; y < box.y1; ++y) {
                    auto sy = static_cast<std::size_t>(static_cast<long long>(y - to.y0) * op.ph /
                                                       to.height());
                    for (int x = box.x0; x < box.x1; ++x) {
                        auto sx = static_cast<std::size_t>(static_cast<long long>(x - to.x0) *
                                                           op.pw / to.width());
                        const std::uint8_t* q =
                            rgba + (sy * static_cast<std::size_t>(op.pw) + sx) * 4;
                        if (q[3] > 0) blend(pixelAt(frame_, x, y), q, q[3]);
                    }
                }
                break;
            }
        }
    }
}

void Painter::pressAt(const Screen& screen, float x, float y) {
    pressScreen_ = &screen;
    pressScreenNumber_ = screen.number;
    pressX_ = x;
    pressY_ = y;
    pressTime_ = screen.time;
}

namespace {

// Asked twice a frame over the whole tree, idle frames included: a plain walk, no closure.
bool anyPlaying(const Object& o, double time) {
    if (!o.activeSelf()) return false;
    if (o.animator && !o.animator->playing.empty() &&
        time < o.animator->startedAt + animationLength(animationOf(o)))
        return true;
    for (const auto& c : o.children)
        if (anyPlaying(*c, time)) return true;
    return false;
}

}  // namespace

bool Painter::animating(const Screen& screen) const {
    if (pressScreen_ == &screen && screen.time >= pressTime_ &&
        screen.time - pressTime_ < kPressLength)
        return true;
    return screen.root && anyPlaying(*screen.root, screen.time);
}

}  // namespace kv
