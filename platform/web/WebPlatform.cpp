/*
 * Connects the game's platform interfaces to the page through the kv_ calls of Js.h. Settings are
 * served from memory: the constructor decodes one JSON value from localStorage, the setters mark
 * the store dirty, and commit() encodes the whole of it back. Site files live in the in-memory
 * file system; readText() looks there first and otherwise has fetchNow() get the file and put()
 * store it. Strings and buffers from the page are copied here and then freed.
 */
#include "platform/web/WebPlatform.h"

#include <sys/stat.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <set>
#include <utility>

#include "platform/core/Json.h"
#include "platform/web/Js.h"

namespace kv {

namespace {

// The page allocates with malloc, so unique_ptr's default delete would be the wrong release.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// A string the page handed over with malloc.
std::string taken(char* p, std::string_view otherwise = "") {
    // Owned before the copy is made, so the buffer is freed even if building the string throws.
    std::unique_ptr<char, FreeDeleter> owned(p);
    return p ? std::string(p) : std::string(otherwise);
}

}  // namespace

// ---- The store

namespace {

// Keeps the stored length, so a NUL inside a string does not cut it short. The value must be a
// string, and the view lasts only as long as its document.
std::string_view viewOf(const rapidjson::Value& v) {
    return {v.GetString(), v.GetStringLength()};
}

}  // namespace

// An int a = 1 and a float b = 0.5 give {"int":{"a":1},"float":{"b":0.5},"text":{}}; empty parts
// are written too, because decode() requires all three.
std::string LocalStorageStore::encode(const Map& entries) {
    std::string out = "{";
    // One pass per part keeps the shape a store of any earlier version has.
    for (int part = 0; part < 3; ++part) {
        out += part == 0 ? "\"int\":{" : part == 1 ? ",\"float\":{" : ",\"text\":{";
        bool first = true;
        for (const auto& [key, v] : entries) {
            // The variant's index is the part number, so its alternatives must stay in the order
            // int, float, text.
            if (static_cast<int>(v.index()) != part) continue;
            if (!first) out += ',';
            first = false;
            // Bytes that are not UTF-8 become U+FFFD: a value holding one would never read back.
            appendJsonString(out, key);
            out += ':';
            if (const auto* i = std::get_if<std::int32_t>(&v)) {
                out += std::to_string(*i);
            } else if (const auto* f = std::get_if<float>(&v)) {
                // JSON has no infinities or NaN.
                if (std::isnan(*f)) {
                    out += "\"nan\"";
                } else if (std::isinf(*f)) {
                    out += *f > 0 ? "\"inf\"" : "\"-inf\"";
                } else {
                    // Nine digits bring every float back exactly.
                    char buf[32];
                    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(*f));
                    out += buf;
                }
            } else {
                appendJsonString(out, std::get<std::string>(v));
            }
        }
        out += '}';
    }
    out += '}';
    return out;
}

// All or nothing: one bad entry refuses the whole text, so the caller never gets half a store.
std::optional<LocalStorageStore::Map> LocalStorageStore::decode(std::string_view text) {
    std::unique_ptr<Json> doc;
    try {
        doc = readJson(text);
    } catch (const JsonError&) {
        return std::nullopt;
    }
    const rapidjson::Value& all = doc->root;
    if (!all.IsObject()) return std::nullopt;
    const char* const parts[] = {"int", "float", "text"};
    for (const char* part : parts)
        if (!all.HasMember(part) || !all[part].IsObject()) return std::nullopt;
    Map out;
    // A key may repeat within a part (the last one counts) but not across parts.
    std::set<std::string> before;
    for (int part = 0; part < 3; ++part) {
        std::set<std::string> here;
        const rapidjson::Value& entries = all[parts[part]];
        // By index: the library's iterators compare ambiguously under C++20.
        for (rapidjson::SizeType i = 0; i < entries.MemberCount(); ++i) {
            const auto& m = *(entries.MemberBegin() + i);
            std::string key(viewOf(m.name));
            if (before.count(key)) return std::nullopt;
            const rapidjson::Value& v = m.value;
            if (part == 0) {
                // A number written as 1.0 or one outside 32 bits is not an int here and refuses
                // the text.
                if (!v.IsInt()) return std::nullopt;
                out[key] = static_cast<std::int32_t>(v.GetInt());
            } else if (part == 1) {
                float f = 0;
                if (v.IsNumber()) {
                    const double d = v.GetDouble();
                    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
                        return std::nullopt;
                    f = static_cast<float>(d);
                } else if (v.IsString() &&
                           (viewOf(v) == "nan" || viewOf(v) == "inf" || viewOf(v) == "-inf")) {
                    const std::string_view s = viewOf(v);
                    f = s == "nan"
                            ? std::numeric_limits<float>::quiet_NaN()
                            : std::numeric_limits<float>::infinity() * (s == "inf" ? 1.0f : -1.0f);
                } else {
                    return std::nullopt;
                }
                out[key] = f;
            } else {
                if (!v.IsString()) return std::nullopt;
                out[key] = std::string(viewOf(v));
            }
            here.insert(std::move(key));
        }
        // Merged only when the part is done: "a" twice under int passes, "a" under int and again
        // under text does not.
        before.merge(here);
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
        // Goes to the base class, not through the setters below, which would mark a store just
        // read as changed.
        for (auto& [k, v] : *entries)
            MemoryStore::set(k, std::move(v));
        return;
    }
    // Kept for whoever wants to look at it; the game starts afresh.
    const std::string aside =
        std::string(kKey) + ".unreadable." + std::to_string(std::time(nullptr));
    // Written before commit() below replaces the old text under kKey.
    kv_storage_set(aside.c_str(), text.c_str());
    log_.error("store: the stored settings could not be read; kept as " + aside +
               ", starting afresh");
    // commit() does nothing on a clean store; marked dirty, it writes the empty one over the
    // unreadable value, so the next visit can decode it.
    dirty_ = true;
    commit();
}

// Like the other writers below, this passes the change to the base store and marks it dirty, even
// for an equal value; the browser sees it at commit().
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
    // Never reset, so repeated refusals log one line per visit while each later commit() still
    // tries to write.
    warned_ = true;
}

// ---- The clock and the device

DateTime WebClock::now() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0: 125 and 11 become 2025 and 12.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Both are asked for once, so a change of browser language during the visit is not noticed.
WebDevice::WebDevice()
    : language_(taken(kv_language(), "en")), separator_(taken(kv_decimal_separator(), ".")) {}

void WebDevice::setKeepAwake(bool on) {
    // awake_ starts empty and equals neither value, so the first call reaches the page even with
    // false; repeats are dropped.
    if (awake_ == on) return;
    awake_ = on;
    kv_keep_awake(on);
}

void WebDevice::quit() {
    kv_leave();
}

// ---- Sharing, the clipboard, addresses

void WebShare::shareText(std::string_view text) {
    // A string_view need not end in NUL, hence the copy; it lives only until the call returns.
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
    // The kept lines carry no level, so the prefix marks errors there; the console gets the level
    // as a number.
    keep("error: " + std::string(line));
    kv_log(1, std::string(line).c_str());
}
// At 2000 lines the oldest 1000 go in one step, so the remaining lines are shifted once per
// thousand calls and not on each.
void WebLog::keep(std::string line) {
    // Nobody may ever ask: the oldest lines go first.
    if (lines_.size() >= kKept) lines_.erase(lines_.begin(), lines_.begin() + kKept / 2);
    lines_.push_back(std::move(line));
}
std::vector<std::string> WebLog::take() {
    // Leaves an empty list behind, so each line is handed out once.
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
    // The results of mkdir are ignored because an existing folder also makes it fail; a folder
    // really missing shows as a failed open.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool written = std::fwrite(data, 1, size, out) == size;
    // Closed first, even after a short write, since buffered bytes may fail only at the close.
    return std::fclose(out) == 0 && written;
}

std::optional<std::string> SiteFiles::read(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return std::nullopt;
    std::string text;
    char buf[1 << 14];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;)
        text.append(buf, n);
    // fread returns 0 at the end and on an error alike, so the stream is asked before it is
    // closed. An empty file gives an empty string, not nullopt.
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) return std::nullopt;
    return text;
}

bool SiteFiles::has(std::string_view name) const {
    struct stat st {};
    return ::stat((dir_ + "/" + std::string(name)).c_str(), &st) == 0;
}

std::string SiteFiles::readText(std::string_view name) const {
    // dir_ must begin with a slash: "/layouts/menu.json" is fetched as "layouts/menu.json", and
    // fetchNow() puts the slash back.
    const std::string path = dir_ + "/" + std::string(name);
    if (!has(name) && !fetchNow(path.substr(1)))
        throw ResourceError("cannot read " + path.substr(1));
    auto text = read(path);
    if (!text) throw ResourceError("cannot read " + path.substr(1));
    return std::move(*text);
}

bool SiteFiles::fetchNow(const std::string& path) {
    std::size_t size = 0;
    std::unique_ptr<unsigned char, FreeDeleter> bytes(kv_fetch_now(path.c_str(), &size));
    return bytes && put("/" + path, bytes.get(), size);
}

}  // namespace kv
