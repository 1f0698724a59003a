// The daily screen before its guess list is there (the web page's comes just after the first
// frame): a row sent meanwhile waits for the list and is then taken or refused by it, never
// refused for want of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "Scripts/Player.h"
#include "app/App.h"
#include "platform/core/FileResources.h"
#include "platform/core/MemoryStore.h"
#include "platform/headless/Headless.h"
#include "state/Keys.h"
#include "state/Utf8.h"
#include "state/WordList.h"

namespace kv {
namespace {

// The data folder, less one list until the test lets it come.
struct LateResources : FileResources {
    using FileResources::FileResources;
    std::string late;
    bool ready(std::string_view name) const override { return name != late; }
    std::string readText(std::string_view name) const override {
        if (name == late) throw ResourceError("read before it came: " + std::string(name));
        return FileResources::readText(name);
    }
};

struct LateRig {
    double elapsed = 0;
    MemoryStore store;
    VirtualClock clock{elapsed};
    HeadlessDevice device;
    LateResources resources{KVELMO_SOURCE_DIR "/data"};
    BufferLog log;
    SeededRandom random{1};
    RecordingShare share;
    App app{{store, clock, device, resources, log, random, share, share},
            KVELMO_SOURCE_DIR "/layouts"};

    explicit LateRig(bool cz) {
        clock.set({2024, 2, 29, 10, 0, 0});
        store.setInt("firstStart", 1);
        store.setText("jazyk", cz ? "cz" : "en");
        if (cz) store.setInt("opravaUkryt", 1);
        resources.late = cz ? "cs_all.txt" : "en_all.txt";
        app.start(1);
        frames(2);
    }
    Player& player() { return *dynamic_cast<Player*>(app.controller()); }
    void type(const std::string& word) {
        for (const auto& c : utf8::chars(word))
            player().SetLetter(c);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            app.frame(1.0 / 60.0);
    }
    int row() { return store.getInt(keys::tryRow, 1); }
    bool refused() {
        const auto& f = app.screen()->fired;
        return std::any_of(f.begin(), f.end(), [](const auto& t) { return t.trigger == "neni"; });
    }
};

class LateGuesses : public ::testing::TestWithParam<bool> {
  protected:
    // A word of the guess list other than the day's answer.
    std::string guess() const {
        LateResources all{KVELMO_SOURCE_DIR "/data"};
        const bool cz = GetParam();
        const auto daily = splitWordList(all.readText(cz ? "cs_daily.txt" : "en_daily.txt"));
        const auto words = splitWordList(all.readText(cz ? "cs_all.txt" : "en_all.txt"));
        return words.front() != daily.at(790) ? words.front() : words.back();
    }
};

TEST_P(LateGuesses, ARowSentBeforeTheListWaitsAndIsTakenWhenItComes) {
    LateRig rig(GetParam());
    const std::string word = guess();
    rig.type(word);
    rig.player().SetLetter("Enter");
    rig.frames(30);
    EXPECT_EQ(rig.row(), 1);
    EXPECT_FALSE(rig.refused());
    // Keys meanwhile change nothing: the row is sent.
    rig.player().SetLetter("Backspace");
    EXPECT_EQ(rig.store.getText(keys::workingRow(1), ""), word);

    rig.resources.late.clear();
    rig.frames(1);
    EXPECT_EQ(rig.row(), 2);
    EXPECT_FALSE(rig.refused());
    // Typing goes on as usual.
    rig.frames(120);
    rig.type(word);
    EXPECT_EQ(rig.store.getText(keys::workingRow(2), ""), word);
}

TEST_P(LateGuesses, AWordNotInTheListIsRefusedOnlyOnceTheListIsThere) {
    LateRig rig(GetParam());
    rig.type(GetParam() ? "ŘŘŘŘŘ" : "QQQQQ");
    rig.player().SetLetter("Enter");
    rig.frames(5);
    EXPECT_FALSE(rig.refused());
    rig.resources.late.clear();
    rig.frames(1);
    EXPECT_TRUE(rig.refused());
    EXPECT_EQ(rig.row(), 1);
}

TEST_P(LateGuesses, AListThatIsThereAtStartIsUsedAtOnce) {
    LateRig rig(GetParam());
    rig.resources.late.clear();
    rig.app.loadScreen(1);
    rig.frames(2);
    rig.type(guess());
    rig.player().SetLetter("Enter");
    EXPECT_EQ(rig.row(), 2);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LateGuesses, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "cz" : "en"; });

}  // namespace
}  // namespace kv
