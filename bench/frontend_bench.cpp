// A physical key's press as the window and the page take it, up to the picture's layout: the
// layout passes it costs (counter "layouts", a press) and its time. No painting: only the
// passes differ between the two ways.
#include <benchmark/benchmark.h>

#include "app/FrontEnd.h"
#include "bench/Rig.h"

namespace kv::bench {
namespace {

// As the window did it before the front end: a layout to find the key, one in App::press and
// one for the picture.
void KeyPressThreeLayouts(benchmark::State& state) {
    Rig rig;
    rig.app.start(1);
    Object& a = rig.key("A");
    Object& back = rig.key("Backspace");
    const std::uint64_t before = rig.app.layoutPasses();
    for (auto _ : state)
        for (Object* k : {&a, &back}) {
            rig.app.layout();
            rig.app.press(*k);
            rig.app.layout();
        }
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["layouts"] = static_cast<double>(rig.app.layoutPasses() - before) /
                                static_cast<double>(state.iterations() * 2);
}
BENCHMARK(KeyPressThreeLayouts)->Unit(benchmark::kMicrosecond);

// Through the front end: the key is found where the last picture placed it, so the press
// costs the picture's one pass.
void FrontEndKeyPress(benchmark::State& state) {
    Rig rig;
    FrontEnd front({rig.store, rig.clock, rig.device, rig.resources, rig.log, rig.random, rig.share,
                    rig.share},
                   KVELMO_SOURCE_DIR "/layouts", [&rig](bool on) { rig.device.setBack(on); });
    front.app().start(1);
    front.draw();
    const std::uint64_t before = front.app().layoutPasses();
    for (auto _ : state)
        for (const char* k : {"A", "Backspace"}) {
            front.key(k);
            front.draw();
        }
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["layouts"] = static_cast<double>(front.app().layoutPasses() - before) /
                                static_cast<double>(state.iterations() * 2);
}
BENCHMARK(FrontEndKeyPress)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kv::bench
