#pragma once
// The web backend: the settings store in localStorage, the device as the browser describes it,
// sharing through the Web Share API or the clipboard, and files of the site read ahead.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/Resources.h"
#include "platform/Share.h"
#include "platform/headless/MemoryStore.h"

namespace kv {

// The whole store is one localStorage value, written once per event, so an event's writes
// land together or not at all. A value that cannot be read is kept aside under another key and
// the game starts with an empty store.
class LocalStorageStore : public MemoryStore {
  public:
    static constexpr const char* kKey = "kvelmo";

    LocalStorageStore(Log& log);

    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setText(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    void commit() override;

    // The store as written to localStorage, and back; nullopt for a text that is not one.
    static std::string encode(const Map& entries);
    static std::optional<Map> decode(std::string_view text);

  private:
    Log& log_;
    bool dirty_ = false;
    bool usable_ = true;
    bool warned_ = false;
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

// Files of the site under one folder of the in-memory file system: the page fetches them ahead
// and puts them there; one that has not arrived is fetched at once.
class SiteFiles : public Resources {
  public:
    explicit SiteFiles(std::string dir) : dir_(std::move(dir)) {}
    std::string readText(std::string_view name) const override;
    bool has(std::string_view name) const;
    // The page put a file there (or the game fetched it).
    static bool put(const std::string& path, const unsigned char* data, std::size_t size);
    // A file of the in-memory file system whole; nullopt when it cannot be read.
    static std::optional<std::string> read(const std::string& path);
    // Fetches a file of the site ("layouts/menu.json") while the game waits, and puts it at
    // the same path; false when it cannot be had.
    static bool fetchNow(const std::string& path);

  private:
    std::string dir_;
};

}  // namespace kv
