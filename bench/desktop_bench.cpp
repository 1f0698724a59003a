// The desktop painter: the first picture after the daily screen starts (fonts, layout and
// every text drawn cold); a still board drawn again (nothing changed) and drawn whole; and
// frames while things move (a row revealing, a panel opening), a key press and the tick after
// Enter, at the window's default size and at a large phone's. Goals: a moving frame under 1 ms
// at 480x900, under 4 ms at 1080x2400; a letter redraws its tile and its key, and Enter's first
// frame costs no more than a reveal frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "bench/Rig.h"
#include "platform/paint/Painter.h"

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
struct Board {
    kv::bench::Rig rig;
    kv::Painter painter;
    int w, h;

    explicit Board(const benchmark::State& state)
        : w(static_cast<int>(state.range(0))), h(static_cast<int>(state.range(1))) {
        rig.device.setSize(w, h);
        rig.app.start(1);
        for (const char* word : {"BAHNO", "CHATA"}) {
            for (const char* c = word; *c; ++c)
                rig.press(std::string(1, *c));
            rig.press("Enter");
            rig.frames(70);
        }
        rig.press("B");
        rig.frames(30);
        draw();
    }
    kv::Screen& screen() { return *rig.app.screen(); }
    void draw() {
        rig.app.layout();
        painter.paint(screen(), w, h);
        benchmark::DoNotOptimize(painter.frame().pixels.data());
    }
    // Frames from `start` to `start + length` seconds of screen time, one after the other.
    void moving(benchmark::State& state, double start, double length) {
        int i = 0;
        double area = 0;
        for (auto _ : state) {
            screen().time = start + std::fmod(i++ / 60.0, length);
            painter.paint(screen(), w, h);
            for (const auto& r : painter.takeDamage())
                area += static_cast<double>(r.width()) * r.height();
        }
        // The share of the frame drawn again, on average.
        state.counters["drawn"] = area / std::max(1, i) / (static_cast<double>(w) * h);
    }
    // One frame after `input`, as the window draws it: the game's turn, the layout, the paint.
    double afterInput(const std::function<void()>& input) {
        input();
        rig.app.frame(1.0 / 60.0);
        rig.app.layout();
        painter.paint(screen(), w, h);
        double area = 0;
        for (const auto& r : painter.takeDamage())
            area += static_cast<double>(r.width()) * r.height();
        return area / (static_cast<double>(w) * h);
    }
};

// A letter typed, then taken back: the frame right after each press.
void KeyPressFrame(benchmark::State& state) {
    Board b(state);
    double drawn = 0;
    int n = 0;
    for (auto _ : state) {
        drawn += b.afterInput([&] { b.rig.press(n % 2 ? "Backspace" : "A"); });
        ++n;
        state.PauseTiming();
        b.rig.frames(30);  // the typed tile's pop ends
        b.draw();
        b.painter.takeDamage();
        state.ResumeTiming();
    }
    state.counters["drawn"] = drawn / std::max(1, n);
}
BENCHMARK(KeyPressFrame)->Args({kW, kH})->Args({1080, 2400})->Unit(benchmark::kMillisecond);

// Enter on a full row: the frame right after it, where the word is checked, stored and the
// row's reveal begins. Each time on a fresh board with the row typed.
void EnterFrame(benchmark::State& state) {
    double drawn = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<Board> b(std::in_place, state);
        for (const char* c : {"A", "R", "V", "A"})
            b->rig.press(c);
        b->rig.frames(30);
        b->draw();
        b->painter.takeDamage();
        state.ResumeTiming();
        drawn += b->afterInput([&] { b->rig.press("Enter"); });
        ++n;
        state.PauseTiming();
        b.reset();
        state.ResumeTiming();
    }
    state.counters["drawn"] = drawn / std::max(1, n);
}
BENCHMARK(EnterFrame)->Args({kW, kH})->Args({1080, 2400})->Unit(benchmark::kMillisecond);

// A second passes on a still board: the countdown's glyphs change, nothing else. What an idle
// window or page spends each second.
void CountdownSecond(benchmark::State& state) {
    Board b(state);
    b.rig.app.call("CloseHelp");
    b.rig.frames(60);
    b.draw();
    b.painter.takeDamage();
    double drawn = 0;
    int n = 0;
    for (auto _ : state) {
        b.rig.app.frame(1.0);
        b.rig.app.layout();
        b.painter.paint(b.screen(), b.w, b.h);
        for (const auto& r : b.painter.takeDamage())
            drawn += static_cast<double>(r.width()) * r.height();
        ++n;
    }
    state.counters["drawn"] = drawn / std::max(1, n) / (static_cast<double>(b.w) * b.h);
}
BENCHMARK(CountdownSecond)->Args({kW, kH})->Args({1080, 2400})->Unit(benchmark::kMillisecond);

// Nothing changed since the last frame: the steps are recorded, no pixel is drawn.
void PaintFrame(benchmark::State& state) {
    Board b(state);
    for (auto _ : state)
        b.draw();
}
BENCHMARK(PaintFrame)->Args({kW, kH})->Args({1080, 2400})->Unit(benchmark::kMillisecond);

// The same board drawn whole, as after a resize: the worst case of a frame.
void PaintWholeFrame(benchmark::State& state) {
    Board b(state);
    for (auto _ : state) {
        b.painter.invalidate();
        b.draw();
    }
}
BENCHMARK(PaintWholeFrame)->Args({kW, kH})->Args({1080, 2400})->Unit(benchmark::kMillisecond);

// The third row scored: its tiles flip one after the other and the keys take their colours.
void RevealFrame(benchmark::State& state) {
    Board b(state);
    for (const char* c : {"A", "R", "V", "A"})
        b.rig.press(c);
    b.rig.press("Enter");
    b.rig.frames(1);
    b.rig.app.layout();
    b.moving(state, b.screen().time, 1.0);
}
BENCHMARK(RevealFrame)->Args({kW, kH})->Args({1080, 2400})->Unit(benchmark::kMillisecond);

// The statistics panel fading and growing in over the board.
void PanelOpenFrame(benchmark::State& state) {
    Board b(state);
    kv::Object* stats = nullptr;
    b.screen().forEach([&](kv::Object& o) {
        if (!stats && o.button && o.button->onClick == "OpenStats" && o.activeInHierarchy())
            stats = &o;
    });
    if (!stats) {
        state.SkipWithError("no statistics button");
        return;
    }
    b.rig.app.press(*stats);
    b.rig.frames(1);
    b.rig.app.layout();
    b.moving(state, b.screen().time - 1.0 / 60, 0.2);
}
BENCHMARK(PanelOpenFrame)->Args({kW, kH})->Args({1080, 2400})->Unit(benchmark::kMillisecond);

}  // namespace
