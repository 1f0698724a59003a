#include "platform/web/WebPlatform.h"

#include <sys/stat.h>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/web/Js.h"

namespace kv {

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// A string the page handed over with malloc.
std::string taken(char* p, std::string_view otherwise = "") {
    std::unique_ptr<char, FreeDeleter> owned(p);
    return p ? std::string(p) : std::string(otherwise);
}

}  // namespace

// ---- The store

std::string LocalStorageStore::encode(const Map& entries) {
    nlohmann::json ints = nlohmann::json::object(), floats = nlohmann::json::object(),
                   texts = nlohmann::json::object();
    for (const auto& [key, v] : entries) {
        if (const auto* i = std::get_if<std::int32_t>(&v)) {
            ints[key] = *i;
        } else if (const auto* f = std::get_if<float>(&v)) {
            // JSON has no infinities or NaN.
            if (std::isnan(*f))
                floats[key] = "nan";
            else if (std::isinf(*f))
                floats[key] = *f > 0 ? "inf" : "-inf";
            else
                floats[key] = static_cast<double>(*f);
        } else {
            texts[key] = std::get<std::string>(v);
        }
    }
    nlohmann::json all = {{"int", ints}, {"float", floats}, {"text", texts}};
    // Bytes that are not UTF-8 become U+FFFD rather than an exception: JSON holds only UTF-8.
    return all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<LocalStorageStore::Map> LocalStorageStore::decode(std::string_view text) {
    // From a std::string, as the layouts are read: one parser in the module, not two.
    nlohmann::json all = nlohmann::json::parse(std::string(text), nullptr, false);
    if (all.is_discarded() || !all.is_object()) return std::nullopt;
    Map out;
    for (const char* part : {"int", "float", "text"})
        if (!all.contains(part) || !all[part].is_object()) return std::nullopt;
    for (const auto& [key, v] : all["int"].items()) {
        if (!v.is_number_integer()) return std::nullopt;
        const auto n = v.get<long long>();
        if (n < std::numeric_limits<std::int32_t>::min() ||
            n > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        out[key] = static_cast<std::int32_t>(n);
    }
    for (const auto& [key, v] : all["float"].items()) {
        float f = 0;
        if (v.is_number()) {
            const double d = v.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
                return std::nullopt;
            f = static_cast<float>(d);
        } else if (v == "nan") {
            f = std::numeric_limits<float>::quiet_NaN();
        } else if (v == "inf" || v == "-inf") {
            f = std::numeric_limits<float>::infinity() * (v == "inf" ? 1.0f : -1.0f);
        } else {
            return std::nullopt;
        }
        if (out.count(key)) return std::nullopt;
        out[key] = f;
    }
    for (const auto& [key, v] : all["text"].items()) {
        if (!v.is_string() || out.count(key)) return std::nullopt;
        out[key] = v.get<std::string>();
    }
    return out;
}

LocalStorageStore::LocalStorageStore(Log& log) : log_(log) {
    usable_ = kv_storage_usable();
    if (!usable_) {
        log_.error("store: the browser keeps no local storage here; this visit is not kept");
        warned_ = true;
        return;
    }
    char* raw = kv_storage_get(kKey);
    if (!raw) return;
    const std::string text = taken(raw);
    if (auto entries = decode(text)) {
        for (auto& [k, v] : *entries)
            MemoryStore::set(k, std::move(v));
        return;
    }
    // Kept for whoever wants to look at it; the game starts afresh.
    const std::string aside =
        std::string(kKey) + ".unreadable." + std::to_string(std::time(nullptr));
    kv_storage_set(aside.c_str(), text.c_str());
    log_.error("store: the stored settings could not be read; kept as " + aside +
               ", starting afresh");
    dirty_ = true;
    commit();
}

void LocalStorageStore::setInt(std::string_view key, int value) {
    MemoryStore::setInt(key, value);
    dirty_ = true;
}
void LocalStorageStore::setFloat(std::string_view key, float value) {
    MemoryStore::setFloat(key, value);
    dirty_ = true;
}
void LocalStorageStore::setText(std::string_view key, std::string_view value) {
    MemoryStore::setText(key, value);
    dirty_ = true;
}
void LocalStorageStore::deleteKey(std::string_view key) {
    MemoryStore::deleteKey(key);
    dirty_ = true;
}
void LocalStorageStore::deleteAll() {
    MemoryStore::deleteAll();
    dirty_ = true;
}

void LocalStorageStore::commit() {
    if (!dirty_ || !usable_) return;
    dirty_ = false;
    if (kv_storage_set(kKey, encode(entries()).c_str())) return;
    // Reads are served from memory, so the game plays on; the next event tries again.
    dirty_ = true;
    if (!warned_) log_.error("store: the browser refused to keep the settings (storage full?)");
    warned_ = true;
}

// ---- The clock and the device

DateTime WebClock::now() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

WebDevice::WebDevice()
    : language_(taken(kv_language(), "en")), separator_(taken(kv_decimal_separator(), ".")) {}

void WebDevice::setKeepAwake(bool on) {
    if (awake_ == on) return;
    awake_ = on;
    kv_keep_awake(on);
}

void WebDevice::quit() {
    kv_leave();
}

// ---- Sharing, the clipboard, addresses

void WebShare::shareText(std::string_view text) {
    kv_share_text(std::string(text).c_str());
}
void WebShare::copyToClipboard(std::string_view text) {
    kv_copy_text(std::string(text).c_str());
}
void WebShare::open(std::string_view address) {
    kv_open_address(std::string(address).c_str());
}

// ---- The log

void WebLog::info(std::string_view line) {
    keep(std::string(line));
}
void WebLog::error(std::string_view line) {
    keep("error: " + std::string(line));
    kv_log(1, std::string(line).c_str());
}
void WebLog::keep(std::string line) {
    // Nobody may ever ask: the oldest lines go first.
    if (lines_.size() >= kKept) lines_.erase(lines_.begin(), lines_.begin() + kKept / 2);
    lines_.push_back(std::move(line));
}
std::vector<std::string> WebLog::take() {
    return std::exchange(lines_, {});
}

void WebNotifications::schedule(const LocalNotification&, std::string_view) {
    if (said_) return;
    said_ = true;
    log_.info("reminder: a web page cannot show a notification once it is closed; none kept");
}

// ---- Files of the site

bool SiteFiles::put(const std::string& path, const unsigned char* data, std::size_t size) {
    // Folders first: the in-memory file system starts empty.
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        ::mkdir(path.substr(0, at).c_str(), 0755);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

bool SiteFiles::has(std::string_view name) const {
    struct stat st {};
    return ::stat((dir_ + "/" + std::string(name)).c_str(), &st) == 0;
}

std::string SiteFiles::readText(std::string_view name) const {
    const std::string path = dir_ + "/" + std::string(name);
    if (!has(name)) {
        std::size_t size = 0;
        std::unique_ptr<unsigned char, FreeDeleter> bytes(kv_fetch_now(path.c_str() + 1, &size));
        if (!bytes || !put(path, bytes.get(), size))
            throw ResourceError("cannot read " + path.substr(1));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ResourceError("cannot read " + path.substr(1));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kv
