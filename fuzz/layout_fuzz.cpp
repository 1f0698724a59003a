// Layout files are read from disk at every start: a broken one must end as a LayoutError,
// never as a crash, and whatever parses must lay out and hit-test at any screen size.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "ui/Layout.h"
#include "ui/Screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Every script name but one is known, so both the binding and the refusal run.
    const kv::ScriptFactory scripts = [](std::string_view name) -> std::unique_ptr<kv::Behaviour> {
        if (name == "Unknown") return nullptr;
        return std::make_unique<kv::Behaviour>();
    };
    try {
        kv::LoadedLayout loaded = kv::parseLayout(text, "fuzz.json", scripts);
        kv::Screen screen;
        screen.makeScript = scripts;
        screen.root = std::move(loaded.root);
        screen.templates = std::move(loaded.templates);
        if (!screen.root) return 0;
        std::function<void(kv::Object&)> adopt = [&](kv::Object& o) {
            o.screen = &screen;
            for (auto& c : o.children)
                adopt(*c);
        };
        adopt(*screen.root);
        // A phone, a thin strip and one pixel: the sizes where layout maths goes wrong.
        const std::pair<float, float> sizes[] = {{1080, 1920}, {3840, 120}, {1, 1}};
        for (auto [w, h] : sizes) {
            kv::layoutScreen(screen, w, h);
            screen.buttonAt(w / 2, h / 2);
        }
        for (const auto& entry : screen.templates)
            kv::instantiate(*entry.second, scripts);
        if (loaded.binder) loaded.binder->finish();
    } catch (const kv::LayoutError&) {
        // The expected answer to a malformed layout.
    }
    return 0;
}
