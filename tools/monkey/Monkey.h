#pragma once
// What the monkey's runs share: what the game offers (learnt from it), the store as read from
// disk, the promises checked between two reads, and the random command streams.
#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "platform/core/FileResources.h"
#include "platform/core/MemoryStore.h"
#include "platform/headless/Headless.h"
#include "state/Counters.h"
#include "state/Keys.h"
#include "state/Language.h"
#include "state/Screens.h"
#include "state/Utf8.h"

namespace kv::monkey {

inline const std::string kData = KVELMO_SOURCE_DIR "/data";
// --layouts: another folder, to see the monkey catch a fault planted in a copy.
inline std::string gLayouts = KVELMO_SOURCE_DIR "/layouts";

// ---- What the screens offer, learnt once from the real game rather than listed by hand, so
// a new button or operation is exercised as soon as it exists.
// A panel that must not take taps while another does: where its buttons lie, as fractions of
// its own rectangle, so they can be probed at any screen size and mid-animation (an animation
// scales a panel and all in it about one centre, which keeps the fractions).
struct PanelShape {
    std::string field;
    std::string path;  // names from the root, as `hit` prints them
    std::vector<std::pair<double, double>> probes;
};

struct ScreenVocab {
    std::vector<std::string> buttons;  // names `press` finds when shown
    std::vector<std::string> operations;
    std::vector<PanelShape> panels;
};

struct Vocab {
    std::map<int, ScreenVocab> screens;
    std::set<std::string> czWords, enWords;
    std::vector<std::string> czList, enList, codeList;
};

inline void collectButtons(const Object& o, std::set<std::string>& out) {
    if (o.button) out.insert(o.name);
    for (const auto& c : o.children)
        collectButtons(*c, out);
}

inline std::string pathOf(const Object& o) {
    std::string p = o.name;
    for (const Object* q = o.parent; q; q = q->parent)
        p = q->name + "/" + p;
    return p;
}

inline void collectProbes(const Object& o, const Rect& panel,
                          std::vector<std::pair<double, double>>& out) {
    if (o.button)
        out.emplace_back((o.world.x + o.world.w / 2 - panel.x) / panel.w,
                         (o.world.y + o.world.h / 2 - panel.y) / panel.h);
    for (const auto& c : o.children)
        collectProbes(*c, panel, out);
}

inline std::vector<std::string> readWords(const std::string& file) {
    std::ifstream in(kData + "/" + file, std::ios::binary);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

inline Vocab learn() {
    Vocab v;
    double elapsed = 0;
    MemoryStore store;
    VirtualClock clock{elapsed};
    HeadlessDevice device;
    FileResources resources{kData};
    BufferLog log;
    SeededRandom random{1};
    RecordingShare share;
    App app{{store, clock, device, resources, log, random, share, share}, gLayouts};
    clock.set({2024, 2, 29, 10, 0, 0});
    // The panels of each screen; of those open, only the one on top may take taps.
    const std::map<int, std::vector<std::string>> panels = {
        {screens::menu, {"panelCreate", "panelCode", "statPanel", "helpPanel"}},
        {screens::daily,
         {"helpPanel", "menuPanel", "statPanel", "Calendar", "StarPanel", "GameOverPanel",
          "VaskaFix", "SypkaFix"}},
        {screens::challenge, {"GameOverPanel"}},
    };
    for (int n : {screens::menu, screens::daily, screens::challenge, screens::start}) {
        if (!app.hasLayout(n)) continue;
        app.start(n);
        ScreenVocab& s = v.screens[n];
        if (Controller* c = app.controller()) {
            for (const auto& [name, op] : c->operations())
                s.operations.push_back(name);
            auto it = panels.find(n);
            app.layout();
            if (it != panels.end())
                for (const auto& p : it->second) {
                    Object* o = c->boundObject(p);
                    if (!o || !(o->world.w > 0) || !(o->world.h > 0)) continue;
                    PanelShape shape{p, pathOf(*o), {}};
                    collectProbes(*o, o->world, shape.probes);
                    s.panels.push_back(std::move(shape));
                }
        }
        std::set<std::string> names;
        if (Screen* sc = app.screen(); sc && sc->root) collectButtons(*sc->root, names);
        s.buttons.assign(names.begin(), names.end());
    }
    v.czList = readWords("cs_all.txt");
    v.enList = readWords("en_all.txt");
    v.codeList = readWords("code_all.txt");
    v.czWords.insert(v.czList.begin(), v.czList.end());
    v.enWords.insert(v.enList.begin(), v.enList.end());
    return v;
}

// ---- The store as it is on disk after a step, read through a connection of our own.
struct Value {
    int type = 0;  // 1 int, 2 float, 3 text
    long long i = 0;
    double f = 0;
    bool fNull = false;
    std::string t;
    bool operator==(const Value& o) const {
        return type == o.type && i == o.i && t == o.t && fNull == o.fNull &&
               (f == o.f || (std::isnan(f) && std::isnan(o.f)));
    }
};
using Snapshot = std::map<std::string, Value>;

class Reader {
  public:
    explicit Reader(std::string path) : path_(std::move(path)) {}
    ~Reader() {
        if (stmt_) sqlite3_finalize(stmt_);
        if (db_) sqlite3_close(db_);
    }
    bool read(Snapshot& out, std::string& why) {
        out.clear();
        if (!db_) {
            if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
                sqlite3_prepare_v2(db_, "SELECT key, type, ival, fval, tval FROM kv", -1, &stmt_,
                                   nullptr) != SQLITE_OK) {
                why = std::string("cannot read the store: ") + sqlite3_errmsg(db_);
                return false;
            }
        }
        int rc;
        while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
            Value v;
            v.type = sqlite3_column_int(stmt_, 1);
            v.i = sqlite3_column_int64(stmt_, 2);
            v.fNull = sqlite3_column_type(stmt_, 3) == SQLITE_NULL;
            v.f = v.fNull ? std::nan("") : sqlite3_column_double(stmt_, 3);
            if (const unsigned char* t = sqlite3_column_text(stmt_, 4))
                v.t.assign(reinterpret_cast<const char*>(t),
                           static_cast<std::size_t>(sqlite3_column_bytes(stmt_, 4)));
            out[reinterpret_cast<const char*>(sqlite3_column_text(stmt_, 0))] = v;
        }
        sqlite3_reset(stmt_);
        if (rc != SQLITE_DONE) {
            why = std::string("cannot read the store: ") + sqlite3_errmsg(db_);
            return false;
        }
        return true;
    }

  private:
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// Reads as the game reads: a key of another type gives the default.
inline int getInt(const Snapshot& s, const std::string& k) {
    auto it = s.find(k);
    return it != s.end() && it->second.type == 1 ? static_cast<int>(it->second.i) : 0;
}
inline float getFloat(const Snapshot& s, const std::string& k) {
    auto it = s.find(k);
    return it != s.end() && it->second.type == 2 ? static_cast<float>(it->second.f) : 0.0f;
}
inline std::string getText(const Snapshot& s, const std::string& k) {
    auto it = s.find(k);
    return it != s.end() && it->second.type == 3 ? it->second.t : "";
}

// "word3457" -> (czech, row 3, day 457); "en_wordd5" -> (english, row 0, day 5).
struct DayKey {
    bool czech = true;
    int row = 0;  // 0: the day's result
    int day = 0;
};
inline std::optional<DayKey> dayKey(std::string k) {
    DayKey d;
    if (k.rfind(keys::englishDayPrefix, 0) == 0) {
        d.czech = false;
        k.erase(0, keys::englishDayPrefix.size());
    }
    if (k.rfind("word", 0) != 0 || k.size() < 6) return std::nullopt;
    std::size_t digits = 5;
    if (k[4] == 'd')
        d.row = 0;
    else if (k[4] >= '1' && k[4] <= '6')
        d.row = k[4] - '0';
    else
        return std::nullopt;
    if (k.size() == digits || k.size() > digits + 9) return std::nullopt;
    int day = 0;
    for (std::size_t i = digits; i < k.size(); ++i) {
        if (k[i] < '0' || k[i] > '9') return std::nullopt;
        day = day * 10 + (k[i] - '0');
    }
    d.day = day;
    return d;
}

// ---- The promises, checked between two snapshots of one step.
const char* const kIntCounters[] = {"score1", "score2", "score3",   "score4",
                                    "score5", "score6", "ShowRate", "maxStreak"};
const std::string_view kRepairs[] = {keys::oprava, keys::opravaVaska, keys::opravaSypat,
                                     keys::opravaUkryt};

inline bool touchesStore(const std::string& cmd) {
    return cmd.rfind("set-", 0) == 0 || cmd.rfind("delete", 0) == 0;
}
inline std::string commandKey(const std::string& cmd) {
    auto sp = cmd.find(' ');
    if (sp == std::string::npos) return "";
    std::string rest = cmd.substr(sp + 1);
    return rest.substr(0, rest.find(' '));
}

struct Checker {
    const Vocab& vocab;
    Snapshot before;
    std::set<std::pair<bool, int>> recorded;  // days whose end the game counted
    bool panelsByCall = false;
    bool checkPanels = true;
    bool span_ = false;  // set by catchUp only

    // After a step that wrote the store directly: nothing to hold the game to, the store is
    // whatever the step made it; what the game recorded is forgotten where the step touched it.
    void rebase(const std::string& cmd, Snapshot now) {
        std::string key = commandKey(cmd);
        if (cmd.rfind("delete-all", 0) == 0 || key == keys::pouzejednou) {
            recorded.clear();
        } else if (auto d = dayKey(key); d && d->row == 0) {
            recorded.erase({d->czech, d->day});
        }
        before = std::move(now);
    }

    // "" when the step kept every promise. `tapped`: the open panels that a tap on one of their
    // buttons reaches.
    std::string check(const Snapshot& after, int screenBefore, int screenAfter, int dayOnScreen,
                      const std::vector<std::string>& openPanels,
                      const std::vector<std::string>& tapped, bool byCall) {
        std::string bad = compare(after, screenBefore, screenAfter, dayOnScreen);
        // An operation called by name can open panels in ways no tap reaches (help open and
        // CloseMenu called): the promise is about taps, so it holds again once all are closed.
        if (byCall) panelsByCall = true;
        if (openPanels.empty()) panelsByCall = false;
        if (bad.empty() && checkPanels && tapped.size() > 1 && !panelsByCall) {
            bad = "panels taking taps together:";
            for (const auto& p : tapped)
                bad += " " + p;
        }
        before = after;
        return bad;
    }

    // Writes that waited (a store refusing them for a while) reached the file at once: the
    // promises that hold over any span of play, and the results that arrived counted.
    std::string catchUp(const Snapshot& after) {
        span_ = true;
        std::string bad = compare(after, -1, -1, 0);
        span_ = false;
        before = after;
        return bad;
    }

  private:
    std::string compare(const Snapshot& after, int screenBefore, int screenAfter, int dayOnScreen) {
        const Snapshot& b = before;
        int repairs = 0;
        for (auto k : kRepairs)
            repairs += getInt(b, std::string(k)) == 0 && getInt(after, std::string(k)) != 0;
        // The start screen's one-time clean slate on Slovak devices.
        if (getInt(b, std::string(keys::slovakfix)) == 0 &&
            getInt(after, std::string(keys::slovakfix)) == 1 &&
            !after.count(std::string(keys::playedGames))) {
            recorded.clear();
            return "";
        }
        // A day's result that went away (a repair) may be counted again.
        for (auto it = recorded.begin(); it != recorded.end();) {
            if (getInt(after, keys::dayResult(it->second, it->first)) == 0)
                it = recorded.erase(it);
            else
                ++it;
        }
        for (const char* k : kIntCounters) {
            int x = getInt(b, k), y = getInt(after, k);
            if (x >= 0 && y < x)
                return std::string(k) + " fell from " + std::to_string(x) + " to " +
                       std::to_string(y);
        }
        if (int x = getInt(b, "maxScore"), y = getInt(after, "maxScore"); x >= 0 && y < 0)
            return "maxScore went negative: " + std::to_string(y);
        const float p0 = counters::count(getFloat(b, "playedGames"));
        const float p1 = counters::count(getFloat(after, "playedGames"));
        const float w0 = counters::count(getFloat(b, "winGames"));
        const float w1 = counters::count(getFloat(after, "winGames"));
        const bool sane =
            p0 >= 0 && w0 >= 0 && p0 < counters::kMaxCount - 1 && w0 < counters::kMaxCount - 1;
        if (sane) {
            if (p1 < p0 - static_cast<float>(repairs) || p1 < 0)
                return "playedGames fell from " + std::to_string(p0) + " to " + std::to_string(p1);
            if (w1 < w0) return "winGames fell";
            if (w1 - w0 > p1 - p0 + static_cast<float>(repairs))
                return "winGames rose more than playedGames";
            if (!repairs && w0 <= p0 && w1 > p1) return "winGames above playedGames";
            if (span_) {
                for (const auto& [k, v] : after)
                    if (auto d = dayKey(k); d && d->row == 0 && getInt(b, k) == 0)
                        recorded.insert({d->czech, d->day});
            } else if (p1 - p0 > 1) {
                return "playedGames rose by more than one in one step";
            } else if (p1 > p0) {
                const bool czech = language::isCzech(getText(after, std::string(keys::jazyk)));
                std::pair<bool, int> day{czech, dayOnScreen};
                // Attribute the count to a result that appeared, else to the day on screen.
                for (const auto& [k, v] : after) {
                    auto d = dayKey(k);
                    if (!d || d->row != 0) continue;
                    auto old = b.find(k);
                    if (old == b.end() || !(old->second == v)) day = {d->czech, d->day};
                }
                if (!recorded.insert(day).second)
                    return "day " + std::to_string(day.second) + (day.first ? " (cs)" : " (en)") +
                           " counted twice";
            }
        }
        const bool challenge =
            screenBefore == screens::challenge && screenAfter == screens::challenge;
        for (const auto& [k, v] : after) {
            auto old = b.find(k);
            const bool changed = old == b.end() || !(old->second == v);
            if (!changed) continue;
            auto d = dayKey(k);
            if (!d) continue;
            if (challenge) return "the challenge wrote " + k;
            if (d->row == 0) {
                if (v.type != 1 || (v.i != 1 && v.i != 2))
                    return k + " holds a result that is neither won nor lost";
                continue;
            }
            const auto& words = d->czech ? vocab.czWords : vocab.enWords;
            if (v.type != 3 || utf8::length(v.t) != 5 || !words.count(v.t))
                return k + " holds \"" + v.t.substr(0, 40) + "\", not a word of the list";
        }
        if (challenge)
            for (const char* k : {"playedGames", "winGames", "maxScore", "maxStreak", "ShowRate"}) {
                auto x = b.find(k), y = after.find(k);
                if ((x == b.end()) != (y == after.end()) ||
                    (x != b.end() && !(x->second == y->second)))
                    return std::string("the challenge changed ") + k;
            }
        return "";
    }
};

// The keys the game reads and writes, but for those of each day.
inline std::vector<std::string> gameKeys() {
    std::vector<std::string> k;
    for (auto s : {keys::jazyk,       keys::vlastni,     keys::firstStart,
                   keys::dark,        keys::d,           keys::b,
                   keys::tryRow,      keys::wordle,      keys::pouzejednou,
                   keys::newnew,      keys::playedGames, keys::winGames,
                   keys::maxScore,    keys::maxStreak,   keys::showRate,
                   keys::oprava,      keys::opravaVaska, keys::opravaSypat,
                   keys::opravaUkryt, keys::gdpr,        keys::slovakfix,
                   keys::openApp,     keys::load,        keys::firstLang01,
                   keys::oldYes,      keys::shareCode,   keys::shareCodeCrypted,
                   keys::wordleShare})
        k.emplace_back(s);
    for (int n = 1; n <= 6; ++n) {
        k.push_back(keys::workingRow(n));
        k.push_back(keys::score(n));
    }
    return k;
}

// ---- The command streams.
class Generator {
  public:
    Generator(const Vocab& v, std::uint64_t seed) : v_(v), rng_(seed) {}

    std::string next(int screen, const Snapshot& store) {
        const ScreenVocab* sv = nullptr;
        if (auto it = v_.screens.find(screen); it != v_.screens.end()) sv = &it->second;
        int r = pick(1000);
        if (screen < 0 || r < 25) return "load " + std::to_string(loadTarget());
        if (r < 300 && sv && !sv->buttons.empty()) return "press " + any(sv->buttons);
        if (r < 380) return pick(3) ? "press Enter" : "press Backspace";
        if (r < 500) return "type " + word(screen, store);
        if (r < 600 && sv && !sv->operations.empty()) return "call " + any(sv->operations);
        if (r < 720) return "wait " + waitTime();
        if (r < 760) return calendar();
        if (r < 790) return "clock " + when();
        if (r < 800) return "device-language " + any(languages());
        if (r < 810) return "culture " + any(cultures());
        if (r < 825) return screenSize();
        if (r < 900) return hostile(store);
        if (r < 910) return pick(4) ? "delete " + anyKey(store) : "delete-all";
        if (r < 920) return "back";
        if (r < 922 && small_) return "screenshot " + shot();
        if (r < 960) return query(sv);
        // One long frame: a page whose tab comes back, or whose machine stalled mid-animation.
        if (r < 975)
            return "frame " +
                   any(std::vector<std::string>{"0.05", "0.3", "1.5", "4", "30", "3600"});
        return "wait 0.0167";
    }

    void setShotPath(std::string p) { shotPath_ = std::move(p); }

  private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
    template <class T>
    const T& any(const std::vector<T>& v) {
        return v[static_cast<std::size_t>(pick(static_cast<int>(v.size())))];
    }
    int loadTarget() {
        int r = pick(10);
        // Now and then a number past the list, which must be refused.
        return r < 4   ? screens::daily
               : r < 6 ? screens::start
               : r < 8 ? screens::menu
               : r < 9 ? screens::challenge
                       : pick(7) - 2;
    }
    std::string waitTime() {
        int r = pick(1000);
        if (r < 300) return "0.0167";
        if (r < 800) return std::to_string(0.05 + pick(200) / 100.0);
        if (r < 985) return std::to_string(2 + pick(60));
        if (r < 998) return std::to_string(60 + pick(240));
        return "3600";  // longer spans come from the clock: a day of frames is minutes of work
    }
    std::string when() {
        static const std::vector<std::string> fixed = {
            "2021-12-31 23:59:59", "2022-01-01 00:00:00", "2024-02-29 23:59:59",
            "2028-02-29 12:00:00", "2035-12-31 23:59:59", "2036-01-01 00:00:00",
            "2099-12-31 23:59:59", "9999-12-31 23:59:59", "1970-01-01 00:00:00",
            "2000-02-29 10:00:00", "2023-03-26 02:30:00", "2024-13-01 00:00:00",
            "2024-02-30 10:00:00", "0000-01-01 00:00:00"};
        if (pick(3)) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", 2022 + pick(4),
                          1 + pick(12), 1 + pick(28), pick(24), pick(60), pick(60));
            return buf;
        }
        return any(fixed);
    }
    static const std::vector<std::string>& languages() {
        static const std::vector<std::string> l = {"cs", "sk", "en", "de", "", "xx-YY", "cs-CZ"};
        return l;
    }
    static const std::vector<std::string>& cultures() {
        static const std::vector<std::string> c = {"cs-CZ", "en-US", "de_DE", "sk", "x", "-"};
        return c;
    }
    std::string screenSize() {
        static const std::vector<std::string> s = {"480 900",   "1 1",      "8192 1",   "1 8192",
                                                   "1080 2400", "900 480",  "320 240",  "0 0",
                                                   "-5 10",     "8193 100", "2000 2000"};
        std::string size = any(s);
        int w = std::atoi(size.c_str()), h = std::atoi(size.c_str() + size.find(' ') + 1);
        if (w > 0 && h > 0 && w <= 8192 && h <= 8192) small_ = w * h <= 2000 * 2000;
        return "screen-size " + size;
    }
    std::string shot() { return shotPath_.empty() ? "/dev/null" : shotPath_; }

    // Words of the list mostly, so rows get accepted and games end; the day's answer now and
    // then, so games are won; and text no keyboard has.
    std::string word(int screen, const Snapshot& store) {
        int r = pick(100);
        if (r < 15) {
            std::string w = getText(store, std::string(keys::wordle));
            // A hostile answer may be 100,000 characters: typing it is minutes of presses.
            if (!w.empty() && w.size() <= 40) return w;
        }
        if (r < 60) {
            if (screen == screens::menu || screen == screens::challenge) return any(v_.codeList);
            return any(language::isCzech(getText(store, std::string(keys::jazyk))) ? v_.czList
                                                                                   : v_.enList);
        }
        return junk();
    }
    std::string junk() {
        static const std::vector<std::string> pieces = {"A",
                                                        "Č",
                                                        "ů",
                                                        "E\xCC\x81",
                                                        "\xF0\x9F\x98\x80",
                                                        "\xEF\xBB\xBF",
                                                        "\t",
                                                        "ß",
                                                        "\xE2\x80\x8D",
                                                        "1",
                                                        "\xFF",
                                                        "\xC3",
                                                        " ",
                                                        "Ǆ",
                                                        "İ",
                                                        "\\",
                                                        "#",
                                                        "\xE0\xA4\x95"};
        int r = pick(20);
        if (r == 0) return std::string(static_cast<std::size_t>(200 + pick(800)), 'A');
        std::string out;
        int n = r == 1 ? 0 : 1 + pick(8);
        for (int i = 0; i < n; ++i)
            out += any(pieces);
        return out;
    }
    std::string calendar() {
        int r = pick(10);
        if (r < 3) return pick(2) ? "call Spawner.PrevWords" : "call Spawner.NextWords";
        if (r < 5) return pick(2) ? "press Spawner.prev" : "press Spawner.next";
        if (r < 7) return "press cell[" + std::to_string(1 + pick(1600)) + "]";
        if (r < 8) return "call cell[" + std::to_string(1 + pick(1600)) + "].GoToLevel";
        if (r < 9) return pick(2) ? "press arrowPrev" : "press arrowNext";
        return "press cell[last]";
    }

    std::string anyKey(const Snapshot& store) {
        static const std::vector<std::string> table = gameKeys();
        if (pick(3)) return any(table);
        // A per-day key of the day in play, or of a repaired day, in either language.
        int day = getInt(store, std::string(keys::newnew));
        static const int repaired[] = {152, 457, 703, 821};
        if (pick(3) == 0) day = repaired[pick(4)];
        const bool czech = pick(2) != 0;
        return pick(7) == 0 ? keys::dayResult(day, czech) : keys::dayRow(1 + pick(6), day, czech);
    }
    std::string hostile(const Snapshot& store) {
        const std::string key = anyKey(store);
        int r = pick(3);
        if (r == 0) {
            static const std::vector<std::string> ints = {
                "0", "1", "2", "3", "7", "-1", "2147483647", "-2147483648", "5113", "99999", "6"};
            return "set-int " + key + " " + any(ints);
        }
        if (r == 1) {
            static const std::vector<std::string> floats = {
                "nan", "inf", "-inf", "1e30", "-1", "16777216", "3.5", "0", "-0", "1e400", "2"};
            return "set-float " + key + " " + any(floats);
        }
        static const std::vector<std::string> texts = {"",
                                                       "CRANE",
                                                       "ŠKOLA",
                                                       "AB",
                                                       "cz",
                                                       "en",
                                                       "ABCDEFGHIJ",
                                                       "\xFF\xFE\xFD\xFC\xFB",
                                                       "\xC3",
                                                       "E\xCC\x81\xCC\x81\xCC\x81",
                                                       "\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
                                                       "12345",
                                                       "crane"};
        if (pick(10) == 0) return "set-text " + key + " " + std::string(100000, 'X');
        if (pick(4) == 0) return "set-text " + key + " " + junk();
        return "set-text " + key + " " + any(texts);
    }
    std::string query(const ScreenVocab* sv) {
        static const std::vector<std::string> q = {"text textDay",
                                                   "color panel1[0]",
                                                   "field slovo",
                                                   "field Spawner.rok",
                                                   "cells",
                                                   "triggers",
                                                   "log",
                                                   "shared",
                                                   "clipboard",
                                                   "opened",
                                                   "field cas",
                                                   "text rightWord",
                                                   "interactable buttonEnter",
                                                   "value Spawner.slider",
                                                   "rect keyboard[A]",
                                                   "position panel1[0]",
                                                   "resolution canvasScaler"};
        if (sv && !sv->panels.empty() && pick(3) == 0) return "shown " + any(sv->panels).field;
        return any(q);
    }

    const Vocab& v_;
    std::mt19937_64 rng_;
    bool small_ = true;
    std::string shotPath_;
};

struct Outcome {
    std::string failure;  // "" when every step kept every promise
    std::size_t steps = 0;
    std::size_t probed = 0;  // steps after which open panels were probed for taps
    std::string summary;     // what a run of several processes went through, on one line
};

// Where the current run's lines go as they are chosen, so a crash leaves them behind.
inline std::FILE* gLog = nullptr;
inline std::atomic<long> gBeat{0};
// Off with --no-panel-check, to look past a panel fault for others.
inline bool gCheckPanels = true;

// What the queries after a step find out, asked in rounds: the screen, then which of its
// panels are open, then, when more than one is, where they lie and what a tap on each of their
// buttons would land on.
class Looks {
  public:
    Looks(const Vocab& vocab, bool probePanels) : vocab_(vocab), probe_(probePanels) {}

    void restart() {
        queries = {"screen", "field slovo"};
        answers.clear();
        round_ = 0;
        start_ = 0;
        sv_ = nullptr;
        open.clear();
        tapped.clear();
        probing = false;
    }
    // Every query so far answered: the next round's, if any.
    void advance() {
        const std::size_t from = start_;
        start_ = queries.size();
        switch (round_++) {
            case 0:
                if (auto it = vocab_.screens.find(std::atoi(answers.at(0).c_str()));
                    it != vocab_.screens.end())
                    sv_ = &it->second;
                if (sv_)
                    for (const auto& p : sv_->panels)
                        queries.push_back("shown " + p.field);
                break;
            case 1:
                for (std::size_t i = from; i < answers.size(); ++i)
                    if (answers[i] == "1") open.push_back(&sv_->panels[i - from]);
                probing = probe_ && open.size() > 1;
                if (probing)
                    for (const PanelShape* p : open)
                        queries.push_back("rect " + p->field);
                break;
            case 2:
                for (std::size_t i = 0; i < open.size(); ++i) {
                    double x = 0, y = 0, w = 0, h = 0;
                    if (std::sscanf(answers.at(from + i).c_str(), "%lf,%lf,%lf,%lf", &x, &y, &w,
                                    &h) != 4)
                        continue;
                    for (const auto& [fx, fy] : open[i]->probes) {
                        char q[96];
                        std::snprintf(q, sizeof q, "hit %.2f %.2f", x + fx * w, y + fy * h);
                        queries.push_back(q);
                    }
                }
                break;
            case 3: {
                std::set<std::size_t> hits;
                for (std::size_t i = from; i < answers.size(); ++i) {
                    // The innermost open panel holding what the tap lands on takes it.
                    std::size_t best = open.size(), len = 0;
                    for (std::size_t j = 0; j < open.size(); ++j) {
                        const std::string& p = open[j]->path;
                        const std::string& a = answers[i];
                        if ((a == p || a.rfind(p + "/", 0) == 0) && p.size() >= len)
                            best = j, len = p.size();
                    }
                    if (best < open.size()) hits.insert(best);
                }
                for (std::size_t j : hits)
                    tapped.push_back(open[j]->field);
                break;
            }
            default:
                break;
        }
    }
    std::vector<std::string> openFields() const {
        std::vector<std::string> f;
        for (const PanelShape* p : open)
            f.push_back(p->field);
        return f;
    }

    std::vector<std::string> queries, answers;
    std::vector<const PanelShape*> open;
    std::vector<std::string> tapped;
    bool probing = false;

  private:
    const Vocab& vocab_;
    bool probe_;
    int round_ = 0;
    std::size_t start_ = 0;
    const ScreenVocab* sv_ = nullptr;
};

}  // namespace kv::monkey
