/*
 * Wraps libpng's simplified API so that a whole picture is written or read in one call, as 8-bit
 * RGBA in both directions. Saving a painted image goes through the same writer as raw pixels;
 * failures come back as false with a message, which starts with the path when libpng raised it.
 */
#include "platform/desktop/Png.h"

#include <png.h>

#include <cstring>

namespace kv {

bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba, int stride,
              std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, path.c_str(), 0, rgba, stride, nullptr) == 0) {
        error = path + ": " + image.message;
        return false;
    }
    return true;
}

bool savePng(const paint::Image& image, const std::string& path, std::string& error) {
    if (image.pixels.empty()) {
        error = "nothing drawn yet";
        return false;
    }
    // Image rows are packed with no padding, so the stride is four bytes times the width.
    return writePng(path, image.width, image.height, image.pixels.data(), image.width * 4, error);
}

bool readPng(const std::string& path, PixelImage& out, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        error = path + ": " + image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    // PNG_IMAGE_SIZE depends on the format, so it must be set to RGBA first: a 10 x 5 picture then
    // needs 200 bytes.
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) == 0) {
        error = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace kv
