// The daily screen's hot paths: start-up, a key press, an accepted guess, a redraw of the
// board, one frame of per-frame work.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "ui/Layout.h"

#include "bench/Rig.h"
#include "state/Keys.h"

namespace kv::bench {
namespace {

void StartUp(benchmark::State& state) {
    Rig rig;
    for (auto _ : state)
        rig.app.start(1);
}
BENCHMARK(StartUp)->Unit(benchmark::kMillisecond);

void StartUpCzech(benchmark::State& state) {
    Rig rig;
    rig.store.setText(keys::jazyk, "cz");
    for (auto _ : state)
        rig.app.start(1);
}
BENCHMARK(StartUpCzech)->Unit(benchmark::kMillisecond);

void KeyPress(benchmark::State& state) {
    Rig rig;
    rig.app.start(1);
    Object& a = rig.key("A");
    Object& back = rig.key("Backspace");
    // A letter and its removal: the row stays short, so every press does its full work.
    for (auto _ : state) {
        rig.app.press(a);
        rig.app.press(back);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(KeyPress)->Unit(benchmark::kMicrosecond);

void AcceptedGuess(benchmark::State& state) {
    Rig rig;
    rig.app.start(1);
    Object& enter = rig.key("Enter");
    const std::string guess = "CRANE";
    for (auto _ : state) {
        state.PauseTiming();
        rig.store.setInt(keys::tryRow, 1);
        rig.store.deleteKey(keys::dayRow(1, rig.player().day(), false));
        rig.player().EraseWord(1);
        for (char c : guess)
            rig.press(std::string(1, c));
        state.ResumeTiming();
        rig.app.press(enter);
    }
}
BENCHMARK(AcceptedGuess)->Unit(benchmark::kMicrosecond);

void ReloadSixRows(benchmark::State& state) {
    Rig rig;
    rig.app.start(1);
    int day = rig.player().day();
    const char* rows[] = {"CRANE", "SLATE", "PLUMB", "GRIND", "TOAST", "WHEEL"};
    for (int n = 1; n <= 6; ++n)
        rig.store.setText(keys::dayRow(n, day, false), rows[n - 1]);
    rig.store.setInt(keys::tryRow, 7);
    for (auto _ : state)
        rig.player().ReloadColors();
}
BENCHMARK(ReloadSixRows)->Unit(benchmark::kMicrosecond);

void OneFrame(benchmark::State& state) {
    Rig rig;
    rig.app.start(1);
    rig.frames(120);
    for (auto _ : state)
        rig.app.frame(1.0 / 60.0);
}
BENCHMARK(OneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kv::bench

namespace kv::bench {
namespace {

// The first start of a process also reads and parses the daily layout.
void ParseDailyLayout(benchmark::State& state) {
    std::ifstream in(KVELMO_SOURCE_DIR "/layouts/daily.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    Rig rig;
    for (auto _ : state) {
        auto l = parseLayout(text, "daily.json", [](std::string_view) {
            return std::unique_ptr<Behaviour>(new Behaviour);
        });
        benchmark::DoNotOptimize(l.root.get());
    }
}
BENCHMARK(ParseDailyLayout)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv::bench
