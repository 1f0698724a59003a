#pragma once
// One font face read from its file's bytes (stb_truetype): glyphs, advances and kerning at a
// pixel size, and the coverage of a glyph as 8-bit alpha.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kv::paint {

// The bytes of a font file: handed over in memory, or the file mapped read-only, so that only
// the pages that glyphs are drawn from take memory.
class FontBytes {
  public:
    FontBytes() = default;
    explicit FontBytes(std::vector<unsigned char> bytes);
    // The file mapped; empty when it cannot be opened, read or mapped, or holds nothing.
    static FontBytes map(const char* path);
    ~FontBytes();
    FontBytes(FontBytes&& o) noexcept;
    FontBytes& operator=(FontBytes&& o) noexcept;
    FontBytes(const FontBytes&) = delete;
    FontBytes& operator=(const FontBytes&) = delete;

    std::span<const unsigned char> bytes() const;
    bool empty() const { return bytes().empty(); }
    // The pages read so far need not stay in memory: a mapped file reads them again when they
    // are next used.
    void release() const;

  private:
    std::vector<unsigned char> owned_;
    void* mapped_ = nullptr;
    std::size_t mappedSize_ = 0;
};

struct GlyphBitmap {
    int x0 = 0, y0 = 0;  // from the pen position on the baseline
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage;
};

struct LineMetrics {
    int ascent = 0, descent = 0;  // descent is negative: below the baseline
    int height = 0, lineSkip = 0;
};

class Font {
  public:
    // Throws std::runtime_error when the bytes are not a font this can read; `name` goes in
    // the message.
    Font(FontBytes bytes, const std::string& name);
    Font(std::vector<unsigned char> bytes, const std::string& name)
        : Font(FontBytes(std::move(bytes)), name) {}
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Pixels per font unit at a size of `px` pixels an em.
    float scale(int px) const;
    LineMetrics metrics(int px) const;
    int glyph(char32_t codepoint) const;
    // In font units.
    int advance(int glyph) const;
    int kerning(int left, int right) const;
    // `shiftX` is the pen's fraction of a pixel, in [0, 1).
    GlyphBitmap render(int glyph, int px, float shiftX) const;

  private:
    struct Info;
    // Throws std::runtime_error unless the bytes are a font whose offsets all hold.
    void check(const std::string& name);
    FontBytes bytes_;
    std::unique_ptr<Info> info_;
    int glyphs_ = 0;
};

}  // namespace kv::paint
