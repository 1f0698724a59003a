#pragma once
// Settings kept in memory only: for tests and the headless driver, and as the read cache of the
// SQLite store and of the page's local storage.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/Store.h"

namespace kv {

class MemoryStore : public SettingsStore {
  public:
    // One value of one type per key; the variant index is the type.
    using Value = std::variant<std::int32_t, float, std::string>;
    // std::less<> lets string_view keys be looked up without building a std::string.
    using Map = std::map<std::string, Value, std::less<>>;

    int getInt(std::string_view key, int def) const override;
    float getFloat(std::string_view key, float def) const override;
    std::string getText(std::string_view key, std::string_view def) const override;
    bool has(std::string_view key) const override;

    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setText(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;

    // Replaces whatever the key held, whatever its type.
    void set(std::string_view key, Value value);
    const Map& entries() const { return values_; }

  private:
    template <typename T>
    const T* find(std::string_view key) const;

    Map values_;
};

}  // namespace kv
