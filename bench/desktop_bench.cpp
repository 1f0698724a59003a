// The desktop painter: the first picture after the daily screen starts (fonts, layout and
// every text drawn cold), and one frame drawn again at the window's default size and at a
// large phone's.
#include <benchmark/benchmark.h>

#include "bench/Rig.h"
#include "platform/desktop/Painter.h"

namespace {

constexpr int kW = 480, kH = 900;

void FirstPicture(benchmark::State& state) {
    for (auto _ : state) {
        kv::bench::Rig rig;
        rig.device.setSize(kW, kH);
        kv::Painter painter;
        rig.app.start(1);
        rig.app.frame(1.0 / 60.0);
        rig.app.layout();
        painter.paint(*rig.app.screen(), kW, kH);
        benchmark::DoNotOptimize(painter.frame());
    }
}
BENCHMARK(FirstPicture)->Unit(benchmark::kMillisecond);

// Two scored rows, a third being typed, the keyboard coloured: a typical board.
void PaintFrame(benchmark::State& state) {
    const auto w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    kv::bench::Rig rig;
    rig.device.setSize(w, h);
    kv::Painter painter;
    rig.app.start(1);
    for (const char* word : {"CRANE", "SLOTH"}) {
        for (const char* c = word; *c; ++c)
            rig.press(std::string(1, *c));
        rig.press("Enter");
        rig.frames(70);
    }
    rig.press("M");
    rig.frames(30);
    kv::Screen& screen = *rig.app.screen();
    rig.app.layout();
    painter.paint(screen, w, h);
    for (auto _ : state) {
        painter.paint(screen, w, h);
        benchmark::DoNotOptimize(painter.frame());
    }
}
BENCHMARK(PaintFrame)->Args({kW, kH})->Args({1080, 2400})->Unit(benchmark::kMillisecond);

}  // namespace
