// The settings store file lives in the player's home, where anything can happen to it: any
// bytes must open as a store, a file that cannot be read is moved aside untouched while the
// game starts afresh, and a newer version's file is left as it is.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/desktop/SqliteStore.h"

namespace fs = std::filesystem;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

const fs::path& scratch() {
    // Never destroyed, so the exit handler below can still read it.
    static const fs::path* dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "kvelmo-fuzz-store-XXXXXX").string();
        check(mkdtemp(tmpl.data()) != nullptr);
        return new fs::path(tmpl);
    }();
    static const bool cleaned = [] {
        // libFuzzer ends a timed run through exit().
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(*dir, ec);
        });
        return true;
    }();
    (void)cleaned;
    return *dir;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& dir = scratch();
    for (const auto& entry : fs::directory_iterator(dir))
        fs::remove_all(entry.path());
    const fs::path file = dir / "kvelmo.db";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    { std::ofstream(file, std::ios::binary) << bytes; }

    std::ostringstream err;
    bool saved = false, newer = false;
    {
        auto store = kv::SqliteStore::open(file.string(), err);
        if (!store->movedAside().empty()) {
            // The unreadable file is kept, byte for byte, next to the fresh one.
            bool kept = false;
            for (const auto& entry : fs::directory_iterator(dir)) {
                const std::string name = entry.path().filename().string();
                const bool companion =
                    name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
                if (name.find(".corrupt-") != std::string::npos && !companion)
                    kept = kept || readAll(entry.path()) == bytes;
            }
            check(kept);
        }
        store->getInt("playedGames", 0);
        store->getFloat("winGames", 0);
        store->getText("wordle", "");
        store->has("jazyk");
        store->setInt("firstStart", 1);
        store->setText("shareCode", "ŽÁBA\xff");
        store->commit();
        saved = store->state() == kv::StoreState::Saving;
        newer = store->state() == kv::StoreState::Newer;
    }
    // A newer game's file is never written.
    if (newer) check(readAll(file) == bytes);
    if (saved) {
        // What was committed is there at the next start.
        auto again = kv::SqliteStore::open(file.string(), err);
        check(again->state() == kv::StoreState::Saving && again->movedAside().empty());
        check(again->getInt("firstStart", 0) == 1);
    }
    return 0;
}
