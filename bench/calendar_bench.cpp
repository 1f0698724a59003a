// The archive calendar: the whole build of its cells, one batch of 20 of them, a year switch,
// and one frame drawn with a full year page on view.
#include <benchmark/benchmark.h>

#include "Scripts/Spawner.h"
#include "bench/Rig.h"
#include "platform/desktop/Painter.h"

namespace kv::bench {
namespace {

// The daily screen started on `date`, with the calendar opened and its grid started.
struct CalendarRig : Rig {
    Spawner* grid = nullptr;

    explicit CalendarRig(DateTime date) {
        clock.set(date);
        open();
    }
    void open() {
        grid = nullptr;
        app.start(1);
        frames(30);
        app.call("OpenCalendar");
        while (!grid || !grid->started) {
            frames(1);
            app.screen()->forEach([&](Object& o) {
                if (!grid) grid = o.script<Spawner>();
            });
        }
    }
    void build() {
        while (!grid->ano)
            frames(1);
    }
};

const DateTime kToday{2026, 12, 23, 10, 0, 0};
const DateTime kLastListedDay{2035, 12, 31, 10, 0, 0};

void BuildAllCells(benchmark::State& state, DateTime date) {
    CalendarRig rig(date);
    for (auto _ : state) {
        state.PauseTiming();
        rig.open();
        state.ResumeTiming();
        rig.build();
    }
    state.counters["cells"] = static_cast<double>(rig.grid->object->children.size());
}
BENCHMARK_CAPTURE(BuildAllCells, ThroughToday, kToday)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildAllCells, Through2035, kLastListedDay)->Unit(benchmark::kMillisecond);

// One frame of the build: the 20 cells it makes, with the rest of the frame's work.
void OneBatch(benchmark::State& state) {
    CalendarRig rig(kLastListedDay);
    for (auto _ : state) {
        if (rig.grid->ano) {
            state.PauseTiming();
            rig.open();
            rig.frames(10);  // past the start's wait: every frame now makes a batch
            state.ResumeTiming();
        }
        rig.frames(1);
    }
}
BENCHMARK(OneBatch)->Unit(benchmark::kMicrosecond);

// From the current year's page to the whole of the year before and back, each switch with
// its frames (the wait, and the cells on view taking their look).
void YearSwitch(benchmark::State& state) {
    CalendarRig rig({2025, 6, 1, 10, 0, 0});
    rig.build();
    for (auto _ : state) {
        rig.grid->PrevWords();
        rig.frames(2);
        rig.grid->NextWords();
        rig.frames(2);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(YearSwitch)->Unit(benchmark::kMicrosecond);

// A full year (2024, 366 cells) on its page, drawn at the window's default size.
void PaintYearPage(benchmark::State& state) {
    const auto w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    CalendarRig rig({2025, 6, 1, 10, 0, 0});
    rig.device.setSize(w, h);
    rig.build();
    rig.grid->PrevWords();
    rig.frames(60);
    Painter painter;
    rig.app.layout();
    painter.paint(*rig.app.screen(), w, h);
    for (auto _ : state) {
        rig.app.layout();
        painter.paint(*rig.app.screen(), w, h);
        benchmark::DoNotOptimize(painter.frame());
    }
}
BENCHMARK(PaintYearPage)->Args({480, 900})->Args({1080, 2400})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv::bench
