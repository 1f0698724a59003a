// Moving progress: what opening "Move my progress" costs with five years of daily play in both
// languages (every row of every day): both languages' lists read, the store's days coded, and
// a code read back on the other device. Goal: the panel opens within a frame or two (50 ms).
#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/core/MemoryStore.h"
#include "state/Keys.h"
#include "state/Progress.h"

namespace {

std::string readData(const std::string& name) {
    std::ifstream in(KVELMO_SOURCE_DIR "/data/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

kv::progress::Words words() {
    return {kv::progress::Lists(readData("cs_all.txt"), readData("cs_daily.txt")),
            kv::progress::Lists(readData("en_all.txt"), readData("en_daily.txt"))};
}

constexpr int kDays = 5 * 365;

// Every day played and won in four tries, a favourite first guess and two others.
kv::MemoryStore fiveYears(const kv::progress::Words& w) {
    std::mt19937 rng(5);
    kv::MemoryStore s;
    for (int lang = 0; lang < 2; ++lang) {
        const bool cz = lang == 0;
        const auto& list = w[static_cast<std::size_t>(lang)];
        for (int day = 1; day <= kDays; ++day) {
            s.setText(kv::keys::dayRow(1, day, cz), list.guesses()[1000]);
            for (int n = 2; n <= 3; ++n)
                s.setText(kv::keys::dayRow(n, day, cz),
                          list.guesses()[rng() % list.guesses().size()]);
            s.setText(kv::keys::dayRow(4, day, cz), list.answer(day));
            s.setInt(kv::keys::dayResult(day, cz), 1);
            s.setInt(kv::keys::dayDone(day, cz), day);
        }
    }
    return s;
}

void BM_ProgressLists(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(words());
}
BENCHMARK(BM_ProgressLists)->Unit(benchmark::kMillisecond);

void BM_ProgressCodeFiveYears(benchmark::State& state) {
    const auto w = words();
    const kv::MemoryStore store = fiveYears(w);
    std::size_t length = 0;
    for (auto _ : state) {
        const std::string code = kv::progress::encode(kv::progress::read(store, kDays), w);
        length = code.size();
        benchmark::DoNotOptimize(code);
    }
    state.counters["characters"] = static_cast<double>(length);
}
BENCHMARK(BM_ProgressCodeFiveYears)->Unit(benchmark::kMillisecond);

void BM_ProgressReadFiveYears(benchmark::State& state) {
    const auto w = words();
    const std::string code = kv::progress::encode(kv::progress::read(fiveYears(w), kDays), w);
    for (auto _ : state)
        benchmark::DoNotOptimize(kv::progress::decode(code, w));
}
BENCHMARK(BM_ProgressReadFiveYears)->Unit(benchmark::kMillisecond);

}  // namespace
