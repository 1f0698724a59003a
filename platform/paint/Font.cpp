/*
 * Reads one font through stb_truetype, from bytes that are either owned or mapped from a file. The
 * constructor takes the bytes and runs check(), which throws if the tables do not fit the data;
 * after that the const methods answer from the same library record. That record points into the
 * bytes, so they must stay in place as long as the font is used. Advances and kerning come back in
 * font units and need multiplying by scale(), while line metrics and bitmaps are in pixels.
 */
#include "platform/paint/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// The library's own code is compiled here once; as a system header its warnings stay its own.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace kv::paint {

struct Font::Info {
    stbtt_fontinfo font{};
};

FontBytes::FontBytes(std::vector<unsigned char> bytes) : owned_(std::move(bytes)) {}

// A file that cannot be opened or mapped gives an object with no bytes, not an error; Font's
// check() then refuses it for being under 12 bytes. The mapping stays valid after the descriptor
// is closed.
FontBytes FontBytes::map(const char* path) {
    FontBytes out;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        const auto size = static_cast<std::size_t>(st.st_size);
        void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (at != MAP_FAILED) {
            out.mapped_ = at;
            out.mappedSize_ = size;
        }
    }
    ::close(fd);
    return out;
}

FontBytes::~FontBytes() {
    if (mapped_) ::munmap(mapped_, mappedSize_);
}

// The source gives up its mapping, otherwise both destructors would unmap the same pages.
FontBytes::FontBytes(FontBytes&& o) noexcept
    : owned_(std::move(o.owned_)),
      mapped_(std::exchange(o.mapped_, nullptr)),
      mappedSize_(std::exchange(o.mappedSize_, 0)) {}

FontBytes& FontBytes::operator=(FontBytes&& o) noexcept {
    // Without this test, assigning an object to itself would unmap the bytes it is about to keep.
    if (this != &o) {
        if (mapped_) ::munmap(mapped_, mappedSize_);
        owned_ = std::move(o.owned_);
        mapped_ = std::exchange(o.mapped_, nullptr);
        mappedSize_ = std::exchange(o.mappedSize_, 0);
    }
    return *this;
}

std::span<const unsigned char> FontBytes::bytes() const {
    if (mapped_) return {static_cast<const unsigned char*>(mapped_), mappedSize_};
    return {owned_.data(), owned_.size()};
}

void FontBytes::release() const {
    // Drops the resident pages only. The address range stays mapped and later reads bring the
    // pages back from the file, so pointers into it still hold.
    if (mapped_) ::madvise(mapped_, mappedSize_, MADV_DONTNEED);
}

namespace {

using Bytes = std::span<const unsigned char>;

// Font files are big-endian: bytes 1, 2 read as 258. The caller must have checked that the bytes
// exist.
std::uint32_t u16(Bytes b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] << 8 | b[at + 1]);
}
std::uint32_t u32(Bytes b, std::size_t at) {
    return u16(b, at) << 16 | u16(b, at + 2);
}

struct Table {
    std::size_t offset = 0, length = 0;
};

// The library trusts every offset in the file; these are the ones it follows before any glyph
// is drawn, checked against the bytes there are, so a wrong or cut file is refused instead.
bool tablesInBounds(Bytes b, std::size_t start, Table& loca, Table& glyf, Table& hmtx,
                    Table& kern) {
    const std::size_t size = b.size();
    if (start + 12 > size) return false;
    const std::size_t count = u16(b, start + 4);
    if (start + 12 + count * 16 > size) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = start + 12 + i * 16;
        const Table t{u32(b, entry + 8), u32(b, entry + 12)};
        // The first test keeps the subtraction from wrapping. With 1000 bytes, offset 900 and
        // length 200 fail because only 100 bytes are left.
        if (t.offset > size || t.length > size - t.offset) return false;
        const std::string tag(reinterpret_cast<const char*>(&b[entry]), 4);
        if (tag == "loca") loca = t;
        if (tag == "glyf") glyf = t;
        if (tag == "hmtx") hmtx = t;
        if (tag == "kern") kern = t;
    }
    return true;
}

// A glyph made of other glyphs is drawn by drawing those, and the library follows them
// without a limit: a font whose glyphs refer to themselves, or nest too deep, is refused.
bool compositesEnd(Bytes b, const Table& glyf, const std::vector<std::size_t>& starts) {
    const std::size_t count = starts.size() - 1;
    std::vector<std::vector<std::size_t>> parts(count);
    for (std::size_t g = 0; g < count; ++g) {
        std::size_t at = glyf.offset + starts[g], end = glyf.offset + starts[g + 1];
        // Under 10 bytes there is no glyph header, as with an empty glyph, and a contour count of
        // zero or more means a plain outline; neither has parts to follow.
        if (end < at + 10 || static_cast<std::int16_t>(u16(b, at)) >= 0) continue;
        at += 10;
        for (bool more = true; more;) {
            if (at + 4 > end) return false;
            const std::uint32_t flags = u16(b, at);
            const std::size_t part = u16(b, at + 2);
            if (part >= count) return false;
            parts[g].push_back(part);
            // Records vary in size with their flags: 0x29 means 4 + 4 + 2 = 10 bytes, with another
            // record after it.
            at += 4 + ((flags & 1) ? 4 : 2) +
                  ((flags & 8)      ? 2
                   : (flags & 0x40) ? 4
                   : (flags & 0x80) ? 8
                                    : 0);
            more = (flags & 0x20) != 0;
        }
    }
    // 0 not seen, 1 on the path being followed, 2 known to end.
    std::vector<std::uint8_t> state(count, 0);
    // Depth-first walk. If glyph 5 uses 7 and 7 uses 5, the walk meets 5 again while it is still
    // marked 1 and refuses. Glyphs marked 2 are not walked again, so shared parts cost little.
    const std::function<bool(std::size_t, int)> ends = [&](std::size_t g, int depth) {
        if (state[g] == 2) return true;
        if (state[g] == 1 || depth > 16) return false;
        state[g] = 1;
        for (std::size_t p : parts[g])
            if (!ends(p, depth + 1)) return false;
        state[g] = 2;
        return true;
    };
    for (std::size_t g = 0; g < count; ++g)
        if (!ends(g, 0)) return false;
    return true;
}

}  // namespace

Font::Font(FontBytes bytes, const std::string& name)
    : bytes_(std::move(bytes)), info_(std::make_unique<Info>()) {
    // Works on bytes_, since the parameter has been moved from. If it throws, the members already
    // built are destroyed and a mapping is released with them.
    check(name);
    // The checks read every glyph's header; drawing reads far fewer.
    bytes_.release();
}

void Font::check(const std::string& name) {
    const auto bad = [&name] {
        return std::runtime_error(name + " is not a font that can be read");
    };
    const Bytes b = bytes_.bytes();
    if (b.size() < 12 || stbtt_GetNumberOfFonts(b.data()) < 1) throw bad();
    const int start = stbtt_GetFontOffsetForIndex(b.data(), 0);
    Table loca, glyf, hmtx, kern;
    if (start < 0 || !tablesInBounds(b, static_cast<std::size_t>(start), loca, glyf, hmtx, kern))
        throw bad();
    stbtt_fontinfo& f = info_->font;
    if (!stbtt_InitFont(&f, b.data(), start) || f.numGlyphs <= 0) throw bad();
    const auto glyphs = static_cast<std::size_t>(f.numGlyphs);
    // Outlines: every glyph's place in the glyph table lies inside it.
    if (f.glyf) {
        const std::size_t step = f.indexToLocFormat == 0 ? 2 : 4;
        // One entry more than there are glyphs, because a glyph ends where the next starts: 100
        // glyphs in the short format need 202 bytes.
        if (loca.length < (glyphs + 1) * step) throw bad();
        std::vector<std::size_t> starts;
        for (std::size_t g = 0; g <= glyphs; ++g) {
            std::size_t at = loca.offset + g * step;
            // The short format stores half the offset, so 300 means byte 600.
            std::size_t off = step == 2 ? u16(b, at) * 2 : u32(b, at);
            if (off > glyf.length || (!starts.empty() && off < starts.back())) throw bad();
            starts.push_back(off);
        }
        if (!compositesEnd(b, glyf, starts)) throw bad();
    } else if (!f.cff.data) {
        throw bad();
    }
    const std::size_t longMetrics = u16(b, static_cast<std::size_t>(f.hhea) + 34);
    // The first longMetrics glyphs take 4 bytes each and the rest 2, reusing the last advance, so
    // there must be at least one long record. For 100 glyphs with 60 long, that is 240 + 80 = 320
    // bytes.
    if (longMetrics == 0 || longMetrics > glyphs ||
        hmtx.length < longMetrics * 4 + (glyphs - longMetrics) * 2)
        throw bad();
    // The character map that the library chose, whole.
    const auto map = static_cast<std::size_t>(f.index_map);
    if (map + 8 > b.size()) throw bad();
    const std::uint32_t format = u16(b, map);
    // Newer formats hold a 32-bit length at byte 4, older ones a 16-bit length at byte 2; the 8
    // bytes checked above cover both.
    const std::size_t mapLength = format >= 8 ? u32(b, map + 4) : u16(b, map + 2);
    if (mapLength > b.size() - map) throw bad();
    // Kerning comes from the plain pair table alone, checked here; the positioning table's
    // nested offsets are left unread.
    f.gpos = 0;
    if (f.kern) {
        // An 18-byte head, then 6 bytes a pair: 100 pairs need 618. A table that is too short only
        // turns kerning off; the font is still accepted.
        if (kern.length < 18 || kern.length < 18 + u16(b, kern.offset + 10) * 6) f.kern = 0;
    }
    glyphs_ = f.numGlyphs;
}

Font::~Font() = default;

float Font::scale(int px) const {
    // px is the size of the em square, not the line height: with 1000 units to the em, 20 px gives
    // 0.02, so an advance of 500 is 10 pixels.
    return stbtt_ScaleForMappingEmToPixels(&info_->font, static_cast<float>(px));
}

LineMetrics Font::metrics(int px) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &gap);
    const float s = scale(px);
    LineMetrics m;
    m.ascent = static_cast<int>(std::ceil(static_cast<float>(ascent) * s));
    // Descent is normally negative, so rounding up moves it towards the baseline: 18.2 and -4.4
    // become 19 and -4, a height of 23.
    m.descent = static_cast<int>(std::ceil(static_cast<float>(descent) * s));
    m.height = m.ascent - m.descent;
    m.lineSkip = std::max(
        m.height, static_cast<int>(std::ceil(static_cast<float>(ascent - descent + gap) * s)));
    return m;
}

int Font::glyph(char32_t codepoint) const {
    if (codepoint > 0x10FFFF) return 0;
    int g = stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint));
    // Glyph 0 is the font's missing-glyph shape, and kerning() gives it no pairs.
    return g >= 0 && g < glyphs_ ? g : 0;
}

int Font::advance(int glyph) const {
    if (glyph < 0 || glyph >= glyphs_) return 0;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info_->font, glyph, &advance, &bearing);
    return advance;
}

int Font::kerning(int left, int right) const {
    if (!info_->font.kern || left <= 0 || right <= 0) return 0;
    return stbtt_GetGlyphKernAdvance(&info_->font, left, right);
}

GlyphBitmap Font::render(int glyph, int px, float shiftX) const {
    GlyphBitmap out;
    if (glyph < 0 || glyph >= glyphs_) return out;
    const float s = scale(px);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&info_->font, glyph, s, s, shiftX, 0, &x0, &y0, &x1, &y1);
    // Blank glyphs such as a space have an empty box and return an empty bitmap. The side limit
    // keeps one bitmap to 16 MiB at most.
    if (x1 <= x0 || y1 <= y0 || x1 - x0 > 4096 || y1 - y0 > 4096) return out;
    out.x0 = x0;
    out.y0 = y0;
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.coverage.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height),
                        0);
    // Scale and shift must match those given for the box, or the outline would not fit the buffer.
    // Passing the width as stride leaves no gap between rows.
    stbtt_MakeGlyphBitmapSubpixel(&info_->font, out.coverage.data(), out.width, out.height,
                                  out.width, s, s, shiftX, 0, glyph);
    return out;
}

}  // namespace kv::paint
