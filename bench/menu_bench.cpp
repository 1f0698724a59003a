// The menu screen's hot paths: its start (both challenge lists read and hashed), one press on
// the code panel's keys, and a typed code checked against the dictionary.
#include <benchmark/benchmark.h>

#include "Scripts/Menu.h"
#include "bench/Rig.h"

namespace kv::bench {
namespace {

Object& menuKey(Rig& rig, const std::string& name) {
    return *dynamic_cast<Menu&>(*rig.app.controller()).boundObject("keyboard[" + name + "]");
}

void MenuStart(benchmark::State& state) {
    Rig rig;
    for (auto _ : state)
        rig.app.start(0);
}
BENCHMARK(MenuStart)->Unit(benchmark::kMillisecond);

void CodePress(benchmark::State& state) {
    Rig rig;
    rig.app.start(0);
    rig.app.call("JoinGame");
    Object& a = menuKey(rig, "A");
    Object& back = menuKey(rig, "Backspace");
    // A letter and its removal: the code stays short, so every press does its full work.
    for (auto _ : state) {
        rig.app.press(a);
        rig.app.press(back);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(CodePress)->Unit(benchmark::kMicrosecond);

void CodeRefused(benchmark::State& state) {
    Rig rig;
    rig.app.start(0);
    rig.app.call("JoinGame");
    for (const char* k : {"A", "A", "A", "A", "A"})
        rig.app.press(menuKey(rig, k));
    Object& enter = menuKey(rig, "Enter");
    // Decodes to no word, so the menu stays and every press decodes and looks up again.
    for (auto _ : state)
        rig.app.press(enter);
}
BENCHMARK(CodeRefused)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kv::bench
