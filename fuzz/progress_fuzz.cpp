// Progress codes come from other devices' links and from the clipboard. Read as text, and as
// a body behind a good checksum (so the decoder itself is reached), a code is refused or gives
// a snapshot that codes back to itself and can be merged and stored.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MemoryStore.h"
#include "state/Progress.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The code's frame: a version byte of 1, the body, its CRC-32, in URL-safe base64.
std::string framed(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> b{1};
    b.insert(b.end(), data, data + size);
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t x : b) {
        crc ^= x;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    static const char a[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::uint8_t x : b) {
        acc = (acc << 8) | x;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += a[(acc >> bits) & 63];
        }
    }
    if (bits) out += a[(acc << (6 - bits)) & 63];
    return out;
}

void take(const std::string& code) {
    const auto d = kv::progress::decode(code);
    check(d.snapshot.has_value() == (d.refusal == kv::progress::Refusal::None));
    if (!d.snapshot) return;
    check(kv::progress::decode(kv::progress::encode(*d.snapshot)).snapshot == d.snapshot);
    kv::MemoryStore store;
    store.setInt("wordd3", 1);
    store.setText("word14", "ABCDE");
    const auto here = kv::progress::read(store, 10);
    const auto merged = kv::progress::merge(here, *d.snapshot);
    check(merged.won <= merged.played);
    kv::progress::write(store, here, merged);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    take(std::string(reinterpret_cast<const char*>(data), size));
    take(framed(data, size));
    return 0;
}
