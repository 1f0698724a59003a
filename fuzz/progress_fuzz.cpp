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
    // Behind a good checksum, so the reader gets past it to the body.
    take(kv::progress::frame(1, std::vector<std::uint8_t>(data, data + size)));
    return 0;
}
