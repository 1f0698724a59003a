#include "platform/web/WebPlatform.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <utility>

#include "platform/core/Json.h"
#include "platform/web/Js.h"
#include "ui/Screen.h"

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

// A value the page handed over with malloc, and its size.
std::optional<std::string> takenBytes(char* p, std::size_t size) {
    std::unique_ptr<char, FreeDeleter> owned(p);
    if (!p) return std::nullopt;
    return std::string(p, size);
}

std::optional<std::string> storageGet(const std::string& key) {
    std::size_t size = 0;
    char* p = kv_storage_get(key.c_str(), &size);
    return takenBytes(p, size);
}

bool storageSet(const std::string& key, std::string_view value) {
    return kv_storage_set(key.c_str(), value.data(), value.size());
}

// Floats by their bits: -0 is not 0 to the store, and a NaN is itself.
bool same(const MemoryStore::Value& a, const MemoryStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a)) {
        const float g = std::get<float>(b);
        return std::memcmp(f, &g, sizeof g) == 0;
    }
    return a == b;
}

std::string floatText(float f) {
    // JSON has no infinities or NaN; nine digits bring every float back exactly.
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    return buf;
}

std::optional<float> floatOf(std::string_view s) {
    if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (s == "inf" || s == "-inf")
        return std::numeric_limits<float>::infinity() * (s == "inf" ? 1.0f : -1.0f);
    // Decimal only, as floatText writes it: no spaces, hexadecimal or spelled-out infinities.
    const std::size_t digit = s.size() > 0 && s[0] == '-' ? 1 : 0;
    if (s.size() <= digit ||
        !(std::isdigit(static_cast<unsigned char>(s[digit])) || s[digit] == '.') ||
        s.find_first_of("xXnNiIpP \t\n") != std::string_view::npos)
        return std::nullopt;
    const std::string text(s);
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(d) ||
        std::fabs(d) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(d);
}

// Any JSON value written back as JSON: a part of a store that this version does not know.
void appendJson(std::string& out, const rapidjson::Value& v) {
    if (v.IsObject()) {
        out += '{';
        for (rapidjson::SizeType i = 0; i < v.MemberCount(); ++i) {
            const auto& m = *(v.MemberBegin() + i);
            if (i) out += ',';
            appendJsonString(out, viewOf(m.name));
            out += ':';
            appendJson(out, m.value);
        }
        out += '}';
    } else if (v.IsArray()) {
        out += '[';
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
            if (i) out += ',';
            appendJson(out, v[i]);
        }
        out += ']';
    } else if (v.IsString()) {
        appendJsonString(out, viewOf(v));
    } else if (v.IsBool()) {
        out += v.GetBool() ? "true" : "false";
    } else if (v.IsInt64()) {
        out += std::to_string(v.GetInt64());
    } else if (v.IsUint64()) {
        out += std::to_string(v.GetUint64());
    } else if (v.IsNumber()) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", v.GetDouble());
        out += buf;
    } else {
        out += "null";
    }
}

}  // namespace

std::string LocalStorageStore::encodeValue(const Value& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return "i" + std::to_string(*i);
    if (const auto* f = std::get_if<float>(&v)) return "f" + floatText(*f);
    return "t" + std::get<std::string>(v);
}

std::optional<LocalStorageStore::Value> LocalStorageStore::decodeValue(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const std::string_view body = text.substr(1);
    switch (text[0]) {
        case 'i': {
            std::int32_t n = 0;
            const char* end = body.data() + body.size();
            const auto [at, ec] = std::from_chars(body.data(), end, n);
            if (body.empty() || ec != std::errc() || at != end) return std::nullopt;
            return Value(std::in_place_index<0>, n);
        }
        case 'f':
            if (auto f = floatOf(body)) return Value(std::in_place_index<1>, *f);
            return std::nullopt;
        case 't':
            return Value(std::in_place_index<2>, std::string(body));
        default:
            return std::nullopt;
    }
}

std::optional<LocalStorageStore::Old> LocalStorageStore::decode(std::string_view text) {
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
    Old out;
    for (rapidjson::SizeType i = 0; i < all.MemberCount(); ++i) {
        const auto& m = *(all.MemberBegin() + i);
        const std::string_view name = viewOf(m.name);
        if (name == "int" || name == "float" || name == "text") continue;
        std::string json;
        appendJson(json, m.value);
        out.unknown.emplace_back(std::string(name), std::move(json));
    }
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
                if (!v.IsInt()) return std::nullopt;
                out.entries[key] = static_cast<std::int32_t>(v.GetInt());
            } else if (part == 1) {
                float f = 0;
                if (v.IsNumber()) {
                    const double d = v.GetDouble();
                    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
                        return std::nullopt;
                    f = static_cast<float>(d);
                } else if (auto w = v.IsString() ? floatOf(viewOf(v)) : std::nullopt;
                           w && (std::isnan(*w) || std::isinf(*w))) {
                    f = *w;
                } else {
                    return std::nullopt;
                }
                out.entries[key] = f;
            } else {
                if (!v.IsString()) return std::nullopt;
                out.entries[key] = std::string(viewOf(v));
            }
            here.insert(std::move(key));
        }
        before.merge(here);
    }
    return out;
}

LocalStorageStore::LocalStorageStore(Log& log) : log_(log) {
    load(false);
}

void LocalStorageStore::load(bool claimed) {
    MemoryStore::deleteAll();
    dirty_.clear();
    foreign_.clear();
    read_.clear();
    complete_ = false;
    parts_.clear();
    moving_ = oldLeft_ = journalLeft_ = false;
    state_ = StoreState::Saving;
    if (!kv_storage_usable()) {
        state_ = StoreState::Unsaved;
        log_.error("store: the browser keeps no local storage here; this visit is not kept");
        return;
    }
    const bool writer = claimed || kv_tab_may_write();
    const std::optional<std::string> version = storageGet(kVersion);
    if (version && *version != kFormat) {
        // Read as asked for, never written.
        state_ = StoreState::Newer;
        log_.error("store: the stored settings are of a version this game does not know (" +
                   version->substr(0, 16) +
                   "); they are read and left as they are, and nothing is saved");
        return;
    }
    if (version) {
        // The entries are read as the game asks for them; the journal's count already.
        readJournal(writer);
        oldLeft_ = storageGet(kOld).has_value();
    } else if (const std::optional<std::string> old = storageGet(kOld)) {
        // An older version's one value: it counts, whatever entries a move cut short left.
        const std::optional<std::vector<std::string>> stale = readEntries(false);
        if (!stale) return;
        moving_ = complete_ = true;
        if (auto decoded = decode(*old)) {
            for (auto& [k, v] : decoded->entries)
                MemoryStore::set(k, std::move(v));
            parts_ = std::move(decoded->unknown);
        } else if (writer && !keepAside(*old)) {
            return;
        }
        dirty_.insert(stale->begin(), stale->end());
        for (const auto& entry : entries())
            dirty_.insert(entry.first);
    } else {
        // A new store, or one whose marker was lost.
        if (!readEntries(true)) return;
        moving_ = complete_ = true;
    }
    if (state_ != StoreState::Saving) return;
    if (!writer) {
        state_ = StoreState::OtherTab;
        log_.info("store: the game is open in another tab; this one only looks");
        return;
    }
    if (!claimed) kv_tab_claim(false);
}

std::optional<std::vector<std::string>> LocalStorageStore::readEntries(bool keep) {
    std::size_t size = 0;
    const std::optional<std::string> text = takenBytes(kv_storage_entries(kEntry, &size), size);
    std::unique_ptr<Json> doc;
    try {
        if (text) doc = readJson(*text);
    } catch (const JsonError&) {
    }
    if (!doc || !doc->root.IsObject()) {
        // Played on, the game would write over entries it never read.
        state_ = StoreState::Unsaved;
        log_.error("store: the stored settings could not be listed; nothing is saved");
        return std::nullopt;
    }
    std::vector<std::string> names;
    const rapidjson::Value& all = doc->root;
    std::string first;
    std::size_t unread = 0;
    for (rapidjson::SizeType i = 0; i < all.MemberCount(); ++i) {
        const auto& m = *(all.MemberBegin() + i);
        std::string key(viewOf(m.name));
        if (keep) {
            std::optional<Value> v =
                m.value.IsString() ? decodeValue(viewOf(m.value)) : std::nullopt;
            if (v) {
                MemoryStore::set(key, std::move(*v));
            } else {
                if (unread++ == 0) first = key;
                foreign_.insert(key);
            }
        }
        names.push_back(std::move(key));
    }
    if (unread)
        log_.error("store: " + std::to_string(unread) + " entries (" + first.substr(0, 40) +
                   (unread > 1 ? ", ..." : "") +
                   ") hold values this version cannot read; they are kept as they are");
    return names;
}

void LocalStorageStore::readJournal(bool writer) {
    const std::optional<std::string> text = storageGet(kJournal);
    if (!text) return;
    std::unique_ptr<Json> doc;
    try {
        doc = readJson(*text);
    } catch (const JsonError&) {
    }
    bool readable = doc && doc->root.IsObject();
    for (rapidjson::SizeType i = 0; readable && i < doc->root.MemberCount(); ++i) {
        const auto& v = (doc->root.MemberBegin() + i)->value;
        readable = v.IsNull() || (v.IsString() && decodeValue(viewOf(v)));
    }
    if (!readable) {
        // Not one of ours: kept for whoever wants to look, and out of the way of the next.
        if (writer && keepAside(*text)) kv_storage_remove(kJournal);
        return;
    }
    // The writes of an event cut short: they all count, and are written again.
    for (rapidjson::SizeType i = 0; i < doc->root.MemberCount(); ++i) {
        const auto& m = *(doc->root.MemberBegin() + i);
        const std::string key(viewOf(m.name));
        foreign_.erase(key);
        read_.insert(key);
        if (m.value.IsNull())
            MemoryStore::deleteKey(key);
        else
            MemoryStore::set(key, *decodeValue(viewOf(m.value)));
        dirty_.insert(key);
    }
    journalLeft_ = true;
}

bool LocalStorageStore::keepAside(const std::string& text) {
    const std::string aside =
        std::string(kOld) + ".unreadable." + std::to_string(std::time(nullptr));
    // Read back, so that a copy the browser cut short or refused is never taken for one kept.
    if (storageSet(aside, text) && storageGet(aside) == text) {
        log_.error("store: the stored settings could not be read; kept as " + aside +
                   ", starting afresh");
        return true;
    }
    state_ = StoreState::Unsaved;
    log_.error(
        "store: the stored settings could not be read, and could not be kept aside (storage "
        "full?); they are left as they are, and nothing is saved");
    return false;
}

void LocalStorageStore::fault(std::string_view key) const {
    if (complete_ || read_.count(key)) return;
    read_.emplace(key);
    std::size_t size = 0;
    const std::string name = kEntry + std::string(key);
    const std::optional<std::string> text = takenBytes(kv_storage_get(name.c_str(), &size), size);
    std::optional<Value> v = text ? decodeValue(*text) : std::nullopt;
    if (v) {
        // Memory is this store's cache of storage: filling it changes nothing a reader sees.
        const_cast<LocalStorageStore*>(this)->MemoryStore::set(key, std::move(*v));
    } else if (text || size == static_cast<std::size_t>(-1)) {
        foreign_.emplace(key);
        if (!warnedUnread_)
            log_.error("store: entries (" + std::string(key.substr(0, 40)) +
                       ") hold values this version cannot read; they are kept as they are");
        warnedUnread_ = true;
    }
}

void LocalStorageStore::readAll() {
    if (complete_) return;
    // What the game changed since stays as it is: only the others come from storage.
    const Map changed = entries();
    const std::set<std::string, std::less<>> seen = read_;
    if (!readEntries(true)) return;
    for (const std::string& key : seen) {
        const auto it = changed.find(key);
        if (it != changed.end())
            MemoryStore::set(key, it->second);
        else
            MemoryStore::deleteKey(key);
    }
    complete_ = true;
}

int LocalStorageStore::getInt(std::string_view key, int def) const {
    fault(key);
    return MemoryStore::getInt(key, def);
}
float LocalStorageStore::getFloat(std::string_view key, float def) const {
    fault(key);
    return MemoryStore::getFloat(key, def);
}
std::string LocalStorageStore::getText(std::string_view key, std::string_view def) const {
    fault(key);
    return MemoryStore::getText(key, def);
}
bool LocalStorageStore::has(std::string_view key) const {
    fault(key);
    return MemoryStore::has(key);
}

void LocalStorageStore::put(std::string_view key, Value v) {
    fault(key);
    const auto it = entries().find(key);
    if (it != entries().end() && same(it->second, v)) return;
    MemoryStore::set(key, std::move(v));
    changed(key);
}

void LocalStorageStore::changed(std::string_view key) {
    if (foreign_.count(key)) {
        // Written over, the value a newer version left would be lost: this key plays unsaved.
        if (!warnedForeign_)
            log_.info("store: " + std::string(key) + " is kept as stored, not as played");
        warnedForeign_ = true;
        return;
    }
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void LocalStorageStore::setInt(std::string_view key, int value) {
    put(key, Value(std::in_place_index<0>, value));
}
void LocalStorageStore::setFloat(std::string_view key, float value) {
    put(key, Value(std::in_place_index<1>, value));
}
void LocalStorageStore::setText(std::string_view key, std::string_view value) {
    put(key, Value(std::in_place_index<2>, value));
}
void LocalStorageStore::deleteKey(std::string_view key) {
    if (!has(key)) return;
    MemoryStore::deleteKey(key);
    changed(key);
}
void LocalStorageStore::deleteAll() {
    readAll();
    for (const auto& entry : entries())
        changed(entry.first);
    MemoryStore::deleteAll();
}

void LocalStorageStore::commit() {
    if (state_ != StoreState::Saving && state_ != StoreState::Retrying) return;
    if (dirty_.empty() && parts_.empty() && !moving_ && !oldLeft_ && !journalLeft_) return;
    // Another tab claimed the store since this one did: what it wrote is never written over.
    if (!kv_tab_writer()) {
        othersWrote();
        return;
    }
    if (moving_ ? writeMove() : writeEvent()) {
        if (state_ == StoreState::Retrying)
            log_.info("store: the browser keeps the settings again");
        state_ = StoreState::Saving;
        return;
    }
    // Reads are served from memory, so the game plays on; the next event tries again.
    state_ = StoreState::Retrying;
    if (!warned_)
        log_.error(
            "store: the browser refused to keep the settings (storage full?); trying again "
            "after each event");
    warned_ = true;
}

bool LocalStorageStore::writeEntry(const std::string& key) {
    const std::string name = kEntry + key;
    const auto it = entries().find(key);
    if (it == entries().end()) {
        kv_storage_remove(name.c_str());
        return true;
    }
    return storageSet(name, encodeValue(it->second));
}

bool LocalStorageStore::writeMove() {
    // Entries and parts first, then the marker: until it is there, the old value counts.
    for (; !parts_.empty(); parts_.pop_back())
        if (!storageSet(kPart + parts_.back().first, parts_.back().second)) return false;
    // One at a time: a move cut short by a full storage keeps what it wrote, and the next
    // event goes on from there.
    for (auto it = dirty_.begin(); it != dirty_.end(); it = dirty_.erase(it))
        if (!writeEntry(*it)) return false;
    if (!storageSet(kVersion, kFormat)) return false;
    moving_ = false;
    kv_storage_remove(kOld);
    return true;
}

bool LocalStorageStore::writeEvent() {
    if (oldLeft_) kv_storage_remove(kOld);
    oldLeft_ = false;
    // One entry is written whole or not at all: it needs no journal.
    if (dirty_.size() == 1 && !journalLeft_) {
        if (!writeEntry(*dirty_.begin())) return false;
        dirty_.clear();
        return true;
    }
    std::string journal = "{";
    for (const std::string& key : dirty_) {
        if (journal.size() > 1) journal += ',';
        appendJsonString(journal, key);
        journal += ':';
        const auto it = entries().find(key);
        if (it == entries().end())
            journal += "null";
        else
            appendJsonString(journal, encodeValue(it->second));
    }
    journal += '}';
    if (!storageSet(kJournal, journal)) return false;
    journalLeft_ = true;
    // Removals first: they make room for what grows.
    for (auto it = dirty_.begin(); it != dirty_.end();)
        it = entries().count(*it) ? std::next(it) : (writeEntry(*it), dirty_.erase(it));
    for (auto it = dirty_.begin(); it != dirty_.end(); it = dirty_.erase(it))
        if (!writeEntry(*it)) return false;
    kv_storage_remove(kJournal);
    journalLeft_ = false;
    return true;
}

void LocalStorageStore::othersWrote() {
    if (state_ != StoreState::Saving && state_ != StoreState::Retrying) return;
    state_ = StoreState::OtherTab;
    log_.info("store: another tab writes the store now; this one only looks");
}

bool LocalStorageStore::takeOver() {
    if (state_ != StoreState::OtherTab || !kv_tab_claim(true)) return false;
    load(true);
    ++generation_;
    return true;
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
    kv_share_text(std::string(text).c_str());
}
void WebShare::copyToClipboard(std::string_view text) {
    kv_copy_text(std::string(text).c_str());
}
bool WebShare::canPaste() const {
    return kv_can_paste() != 0;
}
void WebShare::pasteLater() {
    kv_paste_progress();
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
    sitefs::files()[sitefs::normal(path)].assign(reinterpret_cast<const char*>(data), size);
    return true;
}

std::optional<std::string> SiteFiles::read(const std::string& path) {
    const auto& all = sitefs::files();
    auto it = all.find(sitefs::normal(path));
    if (it == all.end()) return std::nullopt;
    return it->second;
}

bool SiteFiles::has(std::string_view name) const {
    return sitefs::files().count(sitefs::normal(dir_ + "/" + std::string(name))) > 0;
}

std::string SiteFiles::readText(std::string_view name) const {
    const std::string path = dir_ + "/" + std::string(name);
    auto text = read(path);
    if (!text) throw ResourceError("cannot read " + path.substr(1));
    return std::move(*text);
}

// ---- The banner's strip

namespace {

// The rooms above the banner (the game's column, the panels', the notice's) and whether the
// store's notice card is up. They sit within a few levels of the root; the walk stops there,
// as it runs every frame and the calendar below holds thousands of objects.
void findRooms(Object& o, std::vector<Object*>& rooms, bool inNotice, bool& notice, int depth) {
    if (o.name == "AboveBanner") rooms.push_back(&o);
    if (o.name == "StoreNotice") inNotice = true;
    if (inNotice && o.name == "Card" && o.activeInHierarchy()) notice = true;
    if (depth >= 4) return;
    for (const auto& child : o.children)
        findRooms(*child, rooms, inNotice, notice, depth + 1);
}

}  // namespace

bool fitBannerRoom(Screen& screen) {
    if (!screen.root) return false;
    std::vector<Object*> rooms;
    float banner = 0;
    bool notice = false;
    for (const auto& child : screen.root->children) {
        if (child->name == "Ads")
            for (const auto& b : child->children)
                if (b->name == "Banner") banner = b->size.y;
        findRooms(*child, rooms, false, notice, 1);
    }
    // Each room is the root less the banner's height at the bottom while the notice is there.
    const float strip = notice ? banner : 0;
    bool changed = false;
    for (Object* room : rooms) {
        if (room->size.y == -strip && room->position.y == strip / 2) continue;
        room->size.y = -strip;
        room->position.y = strip / 2;
        changed = true;
    }
    return changed;
}

}  // namespace kv
