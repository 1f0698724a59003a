#pragma once
// A picture in memory: R, G, B, A bytes a pixel, rows of width * 4 bytes one after the other, so
// a canvas can take the bytes as they are.
#include <cstdint>
#include <vector>

namespace kv::paint {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
};

}  // namespace kv::paint
