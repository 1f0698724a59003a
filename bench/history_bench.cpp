// A returning player on the desktop's SQLite store, with an empty store and with five years of
// played days in both languages: the store opened and the daily screen started to its first
// frame, and a letter typed then taken back. Goal: history within 1.3x of an empty store.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "Scripts/Player.h"
#include "app/App.h"
#include "platform/core/FileResources.h"
#include "platform/desktop/SqliteStore.h"
#include "platform/headless/Headless.h"

namespace {

namespace fs = std::filesystem;

// 1 December 2026: the days since 1 January 2022, nearly five years, all played.
constexpr int kToday = 1796;

// The store files, written once a run: empty but for a returning player's flags, and with
// every day since the first played and won in Czech and in English.
std::string storeFile(bool history) {
    // A folder of this run's own, gone when the run ends.
    static const struct Folder {
        fs::path path =
            fs::temp_directory_path() / ("kvelmo-history-bench-" + std::to_string(::getpid()));
        Folder() {
            fs::remove_all(path);
            fs::create_directories(path);
        }
        ~Folder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } folder;
    const fs::path& dir = folder.path;
    const fs::path path = dir / (history ? "history.db" : "empty.db");
    if (fs::exists(path)) return path.string();
    auto store = kv::SqliteStore::open(path.string(), std::cerr);
    store->setInt("firstStart", 1);
    store->setInt("dark", 1);
    const char* words[] = {"BAHNO", "CHATA", "KORÁL", "MOUKA", "PÍSEK", "ŽIVOT"};
    if (history) {
        float played = 0;
        for (int day = 1; day < kToday; ++day)
            for (const std::string prefix : {"", "en_"}) {
                for (int row = 1; row <= 6; ++row)
                    store->setText(prefix + "word" + std::to_string(row) + std::to_string(day),
                                   words[(day + row) % 6]);
                store->setInt(prefix + "wordd" + std::to_string(day), 1);
                ++played;
            }
        store->setFloat("playedGames", played);
        store->setFloat("winGames", played);
    }
    store->commit();
    return path.string();
}

struct Game {
    double elapsed = 0;
    std::unique_ptr<kv::SqliteStore> store;
    kv::VirtualClock clock{elapsed};
    kv::HeadlessDevice device;
    kv::FileResources resources{KVELMO_SOURCE_DIR "/data"};
    kv::BufferLog log;
    kv::SeededRandom random{1};
    kv::RecordingShare share;
    std::optional<kv::App> app;

    explicit Game(const std::string& path) : store(kv::SqliteStore::open(path, std::cerr)) {
        clock.set({2026, 12, 1, 10, 0, 0});
        device.setSize(480, 900);
        app.emplace(kv::App::Services{*store, clock, device, resources, log, random, share, share},
                    KVELMO_SOURCE_DIR "/layouts");
        app->start(1);
        app->frame(1.0 / 60.0);
        app->layout();
    }
    void press(const std::string& key) {
        auto* player = dynamic_cast<kv::Player*>(app->controller());
        app->press(*player->field("keyboard[" + key + "]"));
        app->frame(1.0 / 60.0);
    }
};

void HistoryStart(benchmark::State& state) {
    const std::string path = storeFile(state.range(0) != 0);
    for (auto _ : state) {
        Game game(path);
        benchmark::DoNotOptimize(game.app->screen());
    }
}
BENCHMARK(HistoryStart)->ArgName("history")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void HistoryKeyPress(benchmark::State& state) {
    Game game(storeFile(state.range(0) != 0));
    game.app->call("CloseHelp");
    int n = 0;
    for (auto _ : state)
        game.press(n++ % 2 ? "Backspace" : "A");
}
BENCHMARK(HistoryKeyPress)->ArgName("history")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
