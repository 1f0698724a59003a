#pragma once
// The one persistent key-value settings store. Everything the game remembers lives here.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// Whether what the game writes is being kept. Anything but Saving is told to the player, who
// would otherwise find a day missing later.
enum class StoreState {
    Saving,       // every event's writes reach storage
    Retrying,     // storage refuses writes (full, read-only): they wait in memory and are retried
    Newer,        // written by a newer version of the game: left exactly as it is, nothing saved
    OtherWindow,  // another process writes this store: this one looks and saves nothing
    OtherTab,     // the same, for another tab of the browser
    Unsaved,      // nothing can be kept at all (no storage, or an unreadable one not kept aside)
};

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    // A read of an absent key, or of a key written with another type, returns the default.
    virtual int getInt(std::string_view key, int def) const = 0;
    virtual float getFloat(std::string_view key, float def) const = 0;
    virtual std::string getText(std::string_view key, std::string_view def) const = 0;
    virtual bool has(std::string_view key) const = 0;

    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setText(std::string_view key, std::string_view value) = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual void deleteAll() = 0;

    // Called by the app after every event (one press, one timed call, one frame), so that an
    // event's writes reach storage together or not at all. Reads never wait for it.
    virtual void commit() {}

    virtual StoreState state() const { return StoreState::Saving; }
    // OtherWindow, OtherTab: asks to become the store's writer, reading again what the other wrote.
    // False when it cannot be had now (the other window still runs).
    virtual bool takeOver() { return false; }
    // Changes whenever the values were read again from storage (a take-over, a file replaced
    // by a sync tool): the screen on show then holds stale copies and must be built again.
    virtual std::uint64_t generation() const { return 0; }
};

}  // namespace kv
