#pragma once
// A QR code of a text, where the platform can draw one (the desktop, through libqrencode).
#include <cstdint>
#include <string_view>
#include <vector>

namespace kv {

struct QrCode {
    int side = 0;                       // modules a side; 0 when there is none
    std::vector<std::uint8_t> modules;  // side * side, row by row, 1 dark
};

QrCode qrCode(std::string_view text);
// Whether this platform draws QR codes at all (a longer text than any QR code holds gets none).
bool qrAvailable();

}  // namespace kv
