#pragma once
// The one persistent key-value settings store. Everything the game remembers lives here.
#include <string>
#include <string_view>

namespace kv {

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
};

}  // namespace kv
