#pragma once
// The web backend: the settings store in localStorage, the device as the browser describes it,
// sharing through the Web Share API or the clipboard, and files of the site read ahead.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/Resources.h"
#include "platform/Share.h"
#include "platform/core/MemoryStore.h"

namespace kv {

// One localStorage entry per key of the store ("kvelmo:" + key), so an event writes only what
// it changed. An event that changes more than one key writes them all to a journal entry
// first and removes it after: a tab closed in between leaves the journal, which the next load
// applies, so an event's writes land together or not at all. A version marker says which form
// the entries have; the one value of older versions ("kvelmo") is moved to entries on the
// first load, and removed only once they and the marker are written.
//
// Nothing this version cannot read is ever removed or written over: a newer marker leaves the
// whole store as it is (Newer), an entry of a kind it does not know stays, and a value that
// cannot be read is copied aside first, or, when even that fails, left alone with nothing
// saved (Unsaved). Storage that refuses writes (full) keeps them in memory and tries again
// after each event (Retrying). One tab writes at a time (the page holds a lock for it); a tab
// that finds another writing, or sees another write, only looks (OtherTab) until it takes over.
class LocalStorageStore : public MemoryStore {
  public:
    static constexpr const char* kOld = "kvelmo";
    static constexpr const char* kEntry = "kvelmo:";
    static constexpr const char* kVersion = "kvelmo.version";
    static constexpr const char* kJournal = "kvelmo.journal";
    // Parts of an older version's value that this one does not know, each kept whole.
    static constexpr const char* kPart = "kvelmo.part.";
    static constexpr const char* kFormat = "1";

    explicit LocalStorageStore(Log& log);

    // Entries are read from storage when first asked for, so five years of history cost the
    // start nothing; what one holds is then served from memory.
    int getInt(std::string_view key, int def) const override;
    float getFloat(std::string_view key, float def) const override;
    std::string getText(std::string_view key, std::string_view def) const override;
    bool has(std::string_view key) const override;

    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setText(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    void commit() override;

    StoreState state() const override { return state_; }
    bool takeOver() override;
    std::uint64_t generation() const override { return generation_; }

    // Another tab wrote the store, or took it over: from now on this one only looks.
    void othersWrote();

    // Parts of an older version's value: the store, and each part it does not know by name
    // (as JSON). nullopt for a text that is not one.
    struct Old {
        Map entries;
        std::vector<std::pair<std::string, std::string>> unknown;
    };
    static std::optional<Old> decode(std::string_view text);
    // One entry's value: "i12", "f0.5", "tKOČKA"; nullopt for one this version cannot read.
    static std::string encodeValue(const Value& v);
    static std::optional<Value> decodeValue(std::string_view text);

  private:
    // Reads the whole store from storage again, as the writer when `writer`.
    void load(bool claimed);
    // The names of every entry; with `keep`, the readable ones go into memory and the others
    // are marked as not ours to write. nullopt (and Unsaved) when they cannot be listed.
    std::optional<std::vector<std::string>> readEntries(bool keep);
    // The key's entry into memory, unless it was read before (or memory holds them all).
    void fault(std::string_view key) const;
    // Every entry into memory (a delete-all needs their names), keeping what was changed.
    void readAll();
    void readJournal(bool writer);
    // Copies an unreadable value aside, read back to be sure; when it cannot, nothing is saved.
    bool keepAside(const std::string& text);
    void put(std::string_view key, Value v);
    void changed(std::string_view key);
    bool writeMove();
    bool writeEvent();
    bool writeEntry(const std::string& key);

    Log& log_;
    StoreState state_ = StoreState::Saving;
    std::uint64_t generation_ = 0;
    // Keys changed since storage last took them.
    std::set<std::string, std::less<>> dirty_;
    // Keys whose stored entry this version cannot read: never written over.
    mutable std::set<std::string, std::less<>> foreign_;
    // Keys whose entry was read (or found absent) since the load; with complete_, all are.
    mutable std::set<std::string, std::less<>> read_;
    bool complete_ = false;
    mutable bool warnedUnread_ = false;
    std::vector<std::pair<std::string, std::string>> parts_;  // still to be written
    bool moving_ = false;                                     // the marker is not written yet
    bool oldLeft_ = false;      // the older version's value is still there, already moved
    bool journalLeft_ = false;  // a journal is in storage: the next write goes through one
    bool warned_ = false, warnedForeign_ = false;
};

// The browser's local time (Emscripten takes the time zone from the page).
class WebClock : public Clock {
  public:
    DateTime now() const override;
};

class WebDevice : public Device {
  public:
    WebDevice();
    std::string language() const override { return language_; }
    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }
    void setTargetFrameRate(int) override {}  // the browser paces frames
    void setKeepAwake(bool on) override;
    bool backKeyPressed() const override { return back_; }
    void quit() override;
    std::string decimalSeparator() const override { return separator_; }

    void setSize(int w, int h) {
        width_ = w;
        height_ = h;
    }
    void setBack(bool on) { back_ = on; }

  private:
    std::string language_, separator_;
    int width_ = 1, height_ = 1;
    bool back_ = false;
    std::optional<bool> awake_;
};

class WebShare : public ShareSheet, public Browser {
  public:
    void shareText(std::string_view text) override;
    void copyToClipboard(std::string_view text) override;
    bool canPaste() const override;
    bool pastesLater() const override { return true; }
    void pasteLater() override;
    void open(std::string_view address) override;
};

// Lines stay for the `log` query; errors reach the browser's console too. Info lines do not:
// the game logs the day's answer among them.
class WebLog : public Log {
  public:
    void info(std::string_view line) override;
    void error(std::string_view line) override;
    std::vector<std::string> take();

  private:
    static constexpr std::size_t kKept = 2000;
    void keep(std::string line);
    std::vector<std::string> lines_;
};

// A page cannot wake a closed browser later without a push server, which this game does not
// have: the reminder is not kept, and the log says so once.
class WebNotifications : public Notifications {
  public:
    explicit WebNotifications(Log& log) : log_(log) {}
    void registerChannel(const NotificationChannel&) override {}
    void cancelAll() override {}
    void schedule(const LocalNotification&, std::string_view) override;

  private:
    Log& log_;
    bool said_ = false;
};

// The site's files the page put, by their path ("/layouts/daily.json"), which the C library's
// open, stat and read find (SiteFs.cpp).
namespace sitefs {
std::map<std::string, std::string, std::less<>>& files();
// "/a//b/./c" as "/a/b/c".
std::string normal(std::string_view path);
}  // namespace sitefs

// Files of the site under one folder of those the page put (sitefs): the page fetches them and
// puts them there. The game reads none before it is there (a screen waits for its files), so
// reading one that is missing is an error.
class SiteFiles : public Resources {
  public:
    explicit SiteFiles(std::string dir) : dir_(std::move(dir)) {}
    std::string readText(std::string_view name) const override;
    bool has(std::string_view name) const;
    // The page put a file there.
    static bool put(const std::string& path, const unsigned char* data, std::size_t size);
    // A file the page put, whole; nullopt when there is none.
    static std::optional<std::string> read(const std::string& path);

  private:
    std::string dir_;
};

class Screen;

// The strip the layouts keep along the bottom for a banner, which a page never shows, goes to
// the game's column; while the store's notice is shown there the column gives it back, so the
// notice covers no key. True when the column's room changed (the screen must be laid out).
bool fitBannerRoom(Screen& screen);

}  // namespace kv
