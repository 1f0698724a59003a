/*
 * Keeps settings in one map from a key to a single typed value. The getters go through find, which
 * gives null both for a missing key and for a value of another type, so either case ends in the
 * caller's default. The typed setters go through set, which replaces value and type together.
 */
#include "platform/core/MemoryStore.h"

#include <utility>

namespace kv {

static_assert(sizeof(int) == sizeof(std::int32_t), "settings ints are 32-bit");

template <typename T>
const T* MemoryStore::find(std::string_view key) const {
    auto it = values_.find(key);
    // After setInt("a", 5), getFloat("a", 1) returns 1, though has("a") is true.
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

int MemoryStore::getInt(std::string_view key, int def) const {
    const auto* v = find<std::int32_t>(key);
    return v ? *v : def;
}

float MemoryStore::getFloat(std::string_view key, float def) const {
    const auto* v = find<float>(key);
    return v ? *v : def;
}

std::string MemoryStore::getText(std::string_view key, std::string_view def) const {
    const auto* v = find<std::string>(key);
    return v ? *v : std::string(def);
}

bool MemoryStore::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void MemoryStore::setInt(std::string_view key, int value) {
    set(key, Value(std::in_place_index<0>, value));
}

void MemoryStore::setFloat(std::string_view key, float value) {
    set(key, Value(std::in_place_index<1>, value));
}

void MemoryStore::setText(std::string_view key, std::string_view value) {
    set(key, Value(std::in_place_index<2>, value));
}

void MemoryStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemoryStore::deleteAll() {
    values_.clear();
}

void MemoryStore::set(std::string_view key, Value value) {
    // The key is copied into a std::string only when it is new; an existing entry just takes the
    // new value.
    auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
}

}  // namespace kv
