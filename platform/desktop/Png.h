#pragma once
// PNG files of 8-bit RGBA pixels (libpng).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/paint/Image.h"

namespace kv {

struct PixelImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel

    const std::uint8_t* at(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(x)) *
                                 4;
    }
};

// `stride` is the byte distance between rows. Returns false and sets `error` on failure.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba, int stride,
              std::string& error);
// A picture of the painter's.
bool savePng(const paint::Image& image, const std::string& path, std::string& error);
bool readPng(const std::string& path, PixelImage& out, std::string& error);

}  // namespace kv
