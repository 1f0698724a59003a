// The notice that nothing played is being kept, on every screen, in both languages, and the
// take-over it offers.
#include <gtest/gtest.h>

#include <string>

#include "app/Console.h"
#include "app/Rig.h"

namespace kv::test {
namespace {

// A store whose state the test sets.
class StateStore : public MemoryStore {
  public:
    StoreState state() const override { return state_; }
    bool takeOver() override {
        ++asked;
        if (!grant) return false;
        state_ = StoreState::Saving;
        ++generation_;
        return true;
    }
    std::uint64_t generation() const override { return generation_; }

    StoreState state_ = StoreState::Saving;
    bool grant = true;
    int asked = 0;
    std::uint64_t generation_ = 0;
};

struct Game : BasicRig<StateStore> {
    struct : ConsoleOut {
        void write(std::string_view t) override { s.append(t); }
        std::string s;
    } out;
    Console console{app, store, out};

    std::string ask(const std::string& cmd, const std::string& arg) {
        out.s.clear();
        console.dispatch(cmd, arg);
        if (!out.s.empty() && out.s.back() == '\n') out.s.pop_back();
        return out.s;
    }
};

TEST(StoreNotice, EveryScreenTellsWhatIsNotKeptInTheGamesLanguage) {
    struct Case {
        StoreState state;
        const char* language;
        const char* message;  // the start of it
        const char* button;   // "" when there is nothing to offer
    };
    const Case cases[] = {
        {StoreState::Retrying, "en", "Progress is not being saved", ""},
        {StoreState::Retrying, "cz", "Postup se neukládá", ""},
        {StoreState::Newer, "en", "Progress was saved by a newer version", ""},
        {StoreState::OtherWindow, "en", "Kvelmo is open in another window", "PLAY HERE"},
        {StoreState::OtherTab, "en", "Kvelmo is open in another tab", "PLAY HERE"},
        {StoreState::OtherTab, "cz", "Kvelmo je otevřené v jiné kartě", "HRÁT TADY"},
        {StoreState::Unsaved, "cz", "Postup se v tomto zařízení neukládá", ""},
    };
    for (int screen : {3, 1, 0, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(screen) + " " + c.language + " " + c.message);
            Game g;
            g.store.setText("jazyk", c.language);
            g.store.setInt("vlastni", 1);  // chosen by hand, so the start screen keeps it
            g.store.setText("shareCode", "KOULE");
            g.store.state_ = c.state;
            g.app.start(screen);
            g.frames(1);
            EXPECT_EQ(g.ask("shown", "StoreNotice.panel"), "1");
            EXPECT_EQ(g.ask("text", "StoreNotice.message").rfind(c.message, 0), 0u)
                << g.ask("text", "StoreNotice.message");
            EXPECT_EQ(g.ask("shown", "StoreNotice.button"), *c.button ? "1" : "0");
            if (*c.button) {
                EXPECT_EQ(g.ask("text", "StoreNotice.buttonText"), c.button);
            }
        }
        // A store that saves shows nothing.
        Game g;
        g.app.start(screen);
        g.frames(1);
        EXPECT_EQ(g.ask("shown", "StoreNotice.panel"), "0");
    }
}

TEST(StoreNotice, PlayHereTakesOverAndTheScreenIsBuiltFromWhatTheOtherSaved) {
    Game g;
    g.store.state_ = StoreState::OtherWindow;
    g.store.grant = false;
    g.app.start(1);
    g.frames(1);
    // The other window still runs: the notice says so and offers to try again.
    g.ask("call", "StoreNotice.TakeOver");
    EXPECT_EQ(g.store.asked, 1);
    EXPECT_EQ(g.ask("text", "StoreNotice.message").rfind("Kvelmo is still open", 0), 0u);
    EXPECT_EQ(g.ask("text", "StoreNotice.buttonText"), "TRY AGAIN");

    // Once it has gone, the tap takes over; the daily screen starts again from the store.
    g.store.grant = true;
    const Object* before = g.app.screen()->root.get();
    Object* button = g.console.resolve("StoreNotice.button");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(g.app.press(*button));
    g.frames(1);
    EXPECT_EQ(g.store.asked, 2);
    EXPECT_EQ(g.ask("store-state", ""), "Saving 1");
    EXPECT_EQ(g.ask("shown", "StoreNotice.panel"), "0");
    EXPECT_EQ(g.app.currentScreen(), 1);
    EXPECT_NE(g.app.screen()->root.get(), before);
}

TEST(StoreNotice, APressRightAfterATakeOverReachesTheScreenBuiltAgain) {
    // The take-over may come between frames (a console command, the browser's lock handed
    // over): the next press must not land on the stale screen and then be thrown away with it.
    Game g;
    g.store.state_ = StoreState::OtherTab;
    g.app.start(1);
    g.frames(1);
    EXPECT_EQ(g.ask("take-over", ""), "1");
    Screen* s = g.app.screen();
    ASSERT_NE(s, nullptr);
    Object* key = s->shownButton("A");
    ASSERT_NE(key, nullptr);
    g.app.press(*key);
    g.frames(2);
    EXPECT_EQ(g.ask("text", "word1[0]"), "A");
    EXPECT_EQ(g.store.getText("word1", ""), "A");
}

}  // namespace
}  // namespace kv::test
