// The archive calendar: the whole build of its cells, one batch of 20 of them, a year switch,
// opening it and one year switch once it is built (the game's work alone, and with every frame
// painted), and one frame drawn with a full year page on view.
#include <benchmark/benchmark.h>

#include <optional>

#include "Scripts/Spawner.h"
#include "bench/Rig.h"
#include "platform/paint/Painter.h"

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

// A frame of the calendar benchmarks: the game's work, and with `painter` the picture too, at
// the window's default size, as the player waits for it.
void step(CalendarRig& rig, Painter* painter) {
    rig.frames(1);
    if (!painter) return;
    rig.app.layout();
    painter->paint(*rig.app.screen(), 480, 900);
    benchmark::DoNotOptimize(painter->frame());
}

// Opening the calendar once its cells are built: the press, then its frames until the loading
// cover is gone, with the cells of the page on view taking their look.
void OpenBuilt(benchmark::State& state, bool painted) {
    CalendarRig rig(kToday);
    rig.device.setSize(480, 900);
    rig.build();
    std::optional<Painter> painter;
    if (painted) painter.emplace();
    Painter* p = painter ? &*painter : nullptr;
    Object& grid = *rig.grid->object;
    auto settle = [&] {
        step(rig, p);
        while (rig.grid->loadingScreen->activeSelf())
            step(rig, p);
        step(rig, p);  // the cells' looks, at the end of the frame they appear in
    };
    for (auto _ : state) {
        state.PauseTiming();
        rig.app.call("CloseCalendar");
        settle();
        if (grid.activeInHierarchy()) state.SkipWithError("the calendar did not close");
        state.ResumeTiming();
        rig.app.call("OpenCalendar");
        settle();
    }
    if (!grid.activeInHierarchy()) state.SkipWithError("the calendar did not open");
}
BENCHMARK_CAPTURE(OpenBuilt, Game, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenBuilt, Painted, true)->Unit(benchmark::kMillisecond);

// One year switch on its own, each way: the press and its frames until the new page is on view.
void OneYearSwitch(benchmark::State& state, bool back, bool painted) {
    CalendarRig rig(kToday);
    rig.device.setSize(480, 900);
    rig.build();
    std::optional<Painter> painter;
    if (painted) painter.emplace();
    Painter* p = painter ? &*painter : nullptr;
    auto turn = [&](bool earlier) {
        if (earlier)
            rig.grid->PrevWords();
        else
            rig.grid->NextWords();
        step(rig, p);
        while (rig.grid->loadingScreen->activeSelf())
            step(rig, p);
        step(rig, p);
    };
    const int year = rig.grid->rok;
    for (auto _ : state) {
        state.PauseTiming();
        if (!back) turn(true);  // from the year before, forward again
        state.ResumeTiming();
        turn(back);
        state.PauseTiming();
        if (back) turn(false);
        state.ResumeTiming();
    }
    if (rig.grid->rok != year) state.SkipWithError("the year switch did not come back");
}
BENCHMARK_CAPTURE(OneYearSwitch, Back, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OneYearSwitch, Forward, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OneYearSwitch, BackPainted, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OneYearSwitch, ForwardPainted, false, true)->Unit(benchmark::kMillisecond);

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
