#include "platform/core/Json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kv {

namespace {

// Builds the values as the reader reports them, on a stack of our own. RapidJSON's own
// document does the same on an internal stack whose first growth adds to a null pointer;
// reading in place and without the iterative parser, the reader never touches its own.
class Builder {
  public:
    explicit Builder(rapidjson::MemoryPoolAllocator<>& pool) : pool_(pool) {}

    bool Null() { return push(rapidjson::Value()); }
    bool Bool(bool b) { return push(rapidjson::Value(b)); }
    bool Int(int i) { return push(rapidjson::Value(i)); }
    bool Uint(unsigned u) { return push(rapidjson::Value(u)); }
    bool Int64(std::int64_t i) { return push(rapidjson::Value(i)); }
    bool Uint64(std::uint64_t u) { return push(rapidjson::Value(u)); }
    bool Double(double d) { return push(rapidjson::Value(d)); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }  // never asked for
    bool String(const char* s, rapidjson::SizeType n, bool copy) {
        // Read in place, a string is already where it stays.
        return copy ? push(rapidjson::Value(s, n, pool_))
                    : push(rapidjson::Value(rapidjson::StringRef(s, n)));
    }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return String(s, n, copy); }
    bool StartObject() { return deeper(); }
    bool StartArray() { return deeper(); }
    bool EndObject(rapidjson::SizeType members) {
        rapidjson::Value o(rapidjson::kObjectType);
        const auto first = stack_.end() - 2 * static_cast<std::ptrdiff_t>(members);
        for (auto it = first; it != stack_.end(); it += 2)
            o.AddMember(it[0], it[1], pool_);
        stack_.erase(first, stack_.end());
        --depth_;
        return push(std::move(o));
    }
    bool EndArray(rapidjson::SizeType items) {
        rapidjson::Value a(rapidjson::kArrayType);
        a.Reserve(items, pool_);
        const auto first = stack_.end() - static_cast<std::ptrdiff_t>(items);
        for (auto it = first; it != stack_.end(); ++it)
            a.PushBack(*it, pool_);
        stack_.erase(first, stack_.end());
        --depth_;
        return push(std::move(a));
    }

    bool tooDeep() const { return tooDeep_; }
    rapidjson::Value take() { return std::move(stack_.back()); }

  private:
    bool push(rapidjson::Value&& v) {
        stack_.push_back(std::move(v));
        return true;
    }
    bool deeper() {
        tooDeep_ = ++depth_ > kMaxJsonDepth;
        return !tooDeep_;
    }

    rapidjson::MemoryPoolAllocator<>& pool_;
    std::vector<rapidjson::Value> stack_;
    int depth_ = 0;
    bool tooDeep_ = false;
};

std::string where(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    const auto line = 1 + std::count(text.begin(), text.begin() + at, '\n');
    const std::size_t lineStart = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
    const std::size_t column = lineStart == std::string_view::npos ? at + 1 : at - lineStart;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

std::unique_ptr<Json> readJson(std::string_view text) {
    // A NUL would end the text read in place early, and what follows it would go unread.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos)
        throw JsonError(where(text, nul) + ": a NUL byte in the text");
    auto doc = std::make_unique<Json>();
    // NULs past the end: RapidJSON's UTF-8 check takes a cut-off character's continuation
    // bytes before it looks at them, up to three past the terminating NUL.
    constexpr std::size_t kPad = 4;
    doc->text = std::make_unique<char[]>(text.size() + kPad);  // zeroed
    std::copy(text.begin(), text.end(), doc->text.get());

    Builder builder(doc->pool);
    rapidjson::InsituStringStream in(doc->text.get());
    rapidjson::Reader reader;
    const rapidjson::ParseResult r =
        reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag>(in,
                                                                                          builder);
    if (r.IsError()) {
        // Not only syntax: a number past a double's range ("1e400") is an error of its own.
        const std::string why = builder.tooDeep()
                                    ? "values nest deeper than " + std::to_string(kMaxJsonDepth)
                                    : rapidjson::GetParseError_En(r.Code());
        throw JsonError(where(text, r.Offset()) + ": " + why);
    }
    doc->root = builder.take();
    return doc;
}

namespace {

// The length of the UTF-8 character at the start of `s`, or 0 when it does not start with
// one: the shortest form only, no surrogates, nothing past U+10FFFF.
std::size_t utf8Length(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (s.size() < n || b(1) < lo || b(1) > hi) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return n;
}

}  // namespace

void appendJsonString(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else if (c >= 0x80) {
            const std::size_t n = utf8Length(s.substr(i));
            if (n == 0) {
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(s.substr(i, n));
                i += n;
            }
            continue;
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    out += '"';
}

}  // namespace kv
