// Progress codes come from other devices' links and from the clipboard. Read as text, and as
// a body of either version behind a good checksum (so the decoder itself is reached), a code
// is refused or gives a snapshot that codes back to itself and can be merged and stored.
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

// Small lists of both languages, so rows coded against lists are read too.
const kv::progress::Words& words() {
    static const kv::progress::Words w = {
        kv::progress::Lists("ABCDE KOČKA ŠKOLA ZZZZZ", " ŠKOLA KOČKA ABCDE"),
        kv::progress::Lists("CRANE SLATE TRAIN", " TRAIN CRANE")};
    return w;
}

void take(const std::string& code) {
    const auto d = kv::progress::decode(code, words());
    check(d.snapshot.has_value() == (d.refusal == kv::progress::Refusal::None));
    if (!d.snapshot) return;
    check(kv::progress::decode(kv::progress::encode(*d.snapshot, words()), words()).snapshot ==
          d.snapshot);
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
    const std::vector<std::uint8_t> body(data, data + size);
    for (int version = 1; version <= kv::progress::kVersion; ++version)
        take(kv::progress::frame(version, body));
    return 0;
}
