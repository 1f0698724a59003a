/*
 * Packs a player's days, counters and settings into a text code and brings such a code back into
 * the store. read collects a Snapshot, encode passes it through an adaptive range coder, and frame
 * adds the version, a checksum and the text form; decode undoes these steps and refuses what does
 * not fit. merge then joins two snapshots day by day, and write stores the differences. Encoder
 * and decoder must make the same model calls in the same order, since each coded bit alters the
 * probability used for later ones.
 */
#include "state/Progress.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <tuple>

#include "platform/Store.h"
#include "state/Counters.h"
#include "state/Keys.h"
#include "state/Language.h"
#include "state/Utf8.h"
#include "state/WordList.h"

namespace kv::progress {

namespace {

// Every letter a row of either language can hold; a row with any other is not carried.
const std::vector<std::string>& alphabet() {
    // Built once on first use. A code carries a letter's position in this list, so reordering the
    // letters would change what existing codes say.
    static const std::vector<std::string> letters =
        utf8::chars("ABCDEFGHIJKLMNOPQRSTUVWXYZÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ");
    return letters;
}
// The comparison is exact, so a lower-case letter gives -1 like any other character outside the
// alphabet.
int letterIndex(const std::string& c) {
    const auto& a = alphabet();
    const auto it = std::find(a.begin(), a.end(), c);
    return it == a.end() ? -1 : static_cast<int>(it - a.begin());
}
bool carried(const std::string& row) {
    const auto chars = utf8::chars(row);
    return chars.size() == 5 && std::all_of(chars.begin(), chars.end(),
                                            [](const auto& c) { return letterIndex(c) >= 0; });
}

// Limits a decoded code must keep, so a hostile one cannot ask for unbounded work.
constexpr std::uint32_t kMaxDays = 100000;
// The same ceiling that countOf keeps for float counts; decode refuses a counter above it.
constexpr std::uint32_t kMaxCount = static_cast<std::uint32_t>(counters::kMaxCount);

// --- An adaptive binary range coder, in the manner of LZMA's.
using Prob = std::uint16_t;
// Probabilities are those of a 0 bit, in parts of 2048, so 1024 means that both values are equally
// likely.
constexpr Prob kHalf = 1024;
// Each coded bit moves its probability by 1/32 of the remaining way: from 1024 a 0 leads to 1056
// and a 1 to 992. The rounding keeps it between 31 and 2017, so neither value ever becomes
// impossible to code.
constexpr int kMoveBits = 5;
// The range is refilled below this value. At 2^24 or more, the range shifted right by 11 is at
// least 8192, fine enough for the probabilities.
constexpr std::uint32_t kTop = 1u << 24;

// Adaptive models for one kind of number: length holds one per step of the length prefix, bits one
// per binary position, so that common sizes become cheap.
struct Number {
    std::array<Prob, 33> length, bits;
    Number() { length.fill(kHalf), bits.fill(kHalf); }
};
// The contexts of everything but the word tables. One set serves a whole code, so the second
// language starts with what the first has taught it.
struct Models {
    std::array<Prob, 8> flags;
    Number variant, count, days, gap, late, rows, letter, lostRows;
    std::array<std::array<Prob, 8>, 8> state;  // a tree of three bits, by the day before's state
    std::array<Prob, 2> hard, known, hasRows;  // by the day before's
    Prob indexed = kHalf, answer = kHalf;
    Models() {
        flags.fill(kHalf), hard.fill(kHalf), known.fill(kHalf), hasRows.fill(kHalf);
        for (auto& t : state)
            t.fill(kHalf);
    }
};

// The words a player used last in each row (the first, the second, any later one), the most
// recent first: a favourite opening word stays at the front and costs almost nothing.
constexpr std::size_t kTable = 8;
// The last place is shared by the third and all later guesses.
constexpr std::size_t kPlaces = 3;
// Recent words by place in the day, with the models for finding them. Both sides must apply use to
// the same words in the same order, or a slot number would mean different words.
struct WordModels {
    std::array<std::vector<std::string>, kPlaces> table;
    std::array<Prob, kPlaces> hit, listed;
    std::array<std::array<Prob, kTable>, kPlaces> slot;  // a tree of three bits
    WordModels() {
        hit.fill(kHalf), listed.fill(kHalf);
        for (auto& t : slot)
            t.fill(kHalf);
    }
    static std::size_t place(std::size_t row) { return std::min(row, kPlaces - 1); }
    // Moves a word to the front, or adds it when found equals the table's size; a ninth word
    // pushes out the oldest. The word must not refer into the table itself, because erase shifts
    // the entries.
    void use(std::size_t at, std::size_t found, const std::string& word) {
        auto& t = table[at];
        if (found < t.size()) t.erase(t.begin() + static_cast<std::ptrdiff_t>(found));
        t.insert(t.begin(), word);
        if (t.size() > kTable) t.pop_back();
    }
};

class Encoder {
  public:
    // Splits the range in proportion to p: a 0 takes the lower part, a 1 the upper. The model is
    // adjusted afterwards, in the same way as in Decoder::bit.
    void bit(Prob& p, unsigned b) {
        const std::uint32_t bound = (range_ >> 11) * p;
        if (b == 0) {
            range_ = bound;
            p = static_cast<Prob>(p + ((2048 - p) >> kMoveBits));
        } else {
            low_ += bound;
            range_ -= bound;
            p = static_cast<Prob>(p - (p >> kMoveBits));
        }
        // A likely bit shrinks the range little and may put out no byte at all; an unlikely one
        // can bring it below kTop.
        while (range_ < kTop) {
            range_ <<= 8;
            shift();
        }
    }
    // Elias gamma of v + 1, each bit with its own model.
    void number(Number& m, std::uint32_t v) {
        // Widened to 64 bits because v + 1 can overflow 32. For v = 4, n is 5 (binary 101): two 0
        // bits and a 1 give the length, then 0 and 1 follow; the leading 1 is implied.
        const std::uint64_t n = std::uint64_t{v} + 1;
        const int len = static_cast<int>(std::bit_width(n));
        for (int i = 0; i + 1 < len; ++i)
            bit(m.length[static_cast<std::size_t>(i)], 0);
        if (len <= 32) bit(m.length[static_cast<std::size_t>(len - 1)], 1);
        for (int i = len - 2; i >= 0; --i)
            bit(m.bits[static_cast<std::size_t>(i)], static_cast<unsigned>((n >> i) & 1));
    }
    // v of n equally likely values: log2(n) bits.
    void uniform(std::uint32_t v, std::uint32_t n) {
        // A large n is sent as a high and a low half. For n = 100000 and v = 70000 that is 1 out
        // of 2, then 4464 out of 65536.
        if (n > 65536) {
            uniform(v >> 16, ((n - 1) >> 16) + 1);
            return uniform(v & 0xFFFFu, 65536);
        }
        // With the range at 2^24 or more and n at most 65536, the quotient is at least 256. An n
        // of zero must not get here.
        range_ /= n;
        low_ += std::uint64_t{range_} * v;
        while (range_ < kTop) {
            range_ <<= 8;
            shift();
        }
    }
    // Five shifts push out the cached byte and the four bytes of low_, so a body is at least five
    // bytes long. The buffer is moved out, which ends the encoder's use.
    std::vector<std::uint8_t> finish() {
        for (int i = 0; i < 5; ++i)
            shift();
        return std::move(out_);
    }

  private:
    // Moves the top byte of low_ towards the output. A byte of 0xFF has to wait, since a later
    // carry could still run through it.
    void shift() {
        if (static_cast<std::uint32_t>(low_) < 0xFF000000u || (low_ >> 32) != 0) {
            const auto carry = static_cast<std::uint8_t>(low_ >> 32);
            std::uint8_t b = cache_;
            do {
                // With 0x12 cached and two 0xFF waiting, a carry puts out 0x13, 0x00, 0x00;
                // without one the bytes go out as they stand.
                out_.push_back(static_cast<std::uint8_t>(b + carry));
                b = 0xFF;
            } while (--pending_ != 0);
            cache_ = static_cast<std::uint8_t>(low_ >> 24);
        }
        ++pending_;
        low_ = (low_ & 0x00FFFFFFu) << 8;
    }
    std::uint64_t low_ = 0;
    std::uint32_t range_ = 0xFFFFFFFFu;
    std::uint8_t cache_ = 0;
    // Counts the cached byte together with the 0xFF bytes waiting behind it, hence the start at 1.
    std::uint64_t pending_ = 1;
    std::vector<std::uint8_t> out_;
};

// The mirror of Encoder: code_ holds the distance of the coded value from the start of the current
// range. The data is not copied and must outlive the decoder.
class Decoder {
  public:
    Decoder(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {
        // Five bytes are read into four: the first is the encoder's initial cached zero, and it
        // drops out at the top.
        for (int i = 0; i < 5; ++i)
            code_ = (code_ << 8) | next();
    }
    unsigned bit(Prob& p) {
        const std::uint32_t bound = (range_ >> 11) * p;
        unsigned b;
        if (code_ < bound) {
            range_ = bound;
            p = static_cast<Prob>(p + ((2048 - p) >> kMoveBits));
            b = 0;
        } else {
            code_ -= bound;
            range_ -= bound;
            p = static_cast<Prob>(p - (p >> kMoveBits));
            b = 1;
        }
        while (range_ < kTop) {
            range_ <<= 8;
            code_ = (code_ << 8) | next();
        }
        return b;
    }
    std::optional<std::uint32_t> number(Number& m) {
        int len = 1;
        // Counts 0 bits up to the closing 1. A prefix of 32 zeros is refused, which also keeps the
        // index within the models.
        while (bit(m.length[static_cast<std::size_t>(len - 1)]) == 0)
            if (++len > 32) return std::nullopt;
        std::uint64_t n = 1;
        for (int i = len - 2; i >= 0; --i)
            n = (n << 1) | bit(m.bits[static_cast<std::size_t>(i)]);
        return static_cast<std::uint32_t>(n - 1);
    }
    std::optional<std::uint32_t> uniform(std::uint32_t n) {
        if (n > 65536) {
            const auto high = uniform(((n - 1) >> 16) + 1);
            const auto low = uniform(65536);
            // The halves can join to a value that is out of range: for n = 100000, 1 and 40000
            // make 105536.
            if (!high || !low || ((*high << 16) | *low) >= n) return std::nullopt;
            return (*high << 16) | *low;
        }
        range_ /= n;
        const std::uint32_t v = code_ / range_;
        // The division of the range leaves a remainder, so damaged data can point past the last
        // value; encoded data does not.
        if (v >= n) return std::nullopt;
        code_ -= v * range_;
        while (range_ < kTop) {
            range_ <<= 8;
            code_ = (code_ << 8) | next();
        }
        return v;
    }
    // The coder reads a few bytes past the body's end at most; more is a cut code.
    bool overrun() const { return read_ > size_ + 4; }

  private:
    // Past the end it yields zeros without touching memory, but read_ goes on counting so that
    // overrun can tell.
    std::uint32_t next() {
        const std::size_t at = read_++;
        return at < size_ ? data_[at] : 0;
    }
    const std::uint8_t* data_;
    std::size_t size_, read_ = 0;
    std::uint32_t code_ = 0, range_ = 0xFFFFFFFFu;
};

// The common reflected CRC-32, one bit at a time. The subtraction gives a mask of all ones when
// the low bit is set and zero otherwise, which replaces a branch.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// The URL form of the Base64 alphabet, with '-' and '_' for 62 and 63, so a code can stand in a
// web address.
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string toText(const std::vector<std::uint8_t>& b) {
    std::string out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::uint8_t x : b) {
        acc = (acc << 8) | x;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kBase64[(acc >> bits) & 63];
        }
    }
    // Leftover bits are filled with zeros on the right and no '=' follows: the single byte 0xFF
    // becomes "_w".
    if (bits > 0) out += kBase64[(acc << (6 - bits)) & 63];
    return out;
}

std::optional<std::vector<std::uint8_t>> fromText(std::string_view text) {
    std::vector<std::uint8_t> out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        // White space is skipped, so a code broken over several lines still reads.
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        // strchr would find the terminator for a zero character and give position 64, so that
        // character is ruled out first.
        const char* at = c ? std::strchr(kBase64, c) : nullptr;
        if (!at) return std::nullopt;
        acc = (acc << 6) | static_cast<std::uint32_t>(at - kBase64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(acc >> bits));
        }
    }
    // Fewer than eight bits left over are the filling added by toText and are dropped.
    return out;
}

std::uint32_t countOf(float stored) {
    const float v = counters::count(stored);
    return v <= 0 ? 0u : static_cast<std::uint32_t>(std::lround(v));
}
std::uint32_t atLeastZero(int v) {
    return v < 0 ? 0u : static_cast<std::uint32_t>(v);
}
// Holds a count to the largest int before the cast, since the store keeps these counters as int.
int asInt(std::uint32_t v) {
    return static_cast<int>(std::min<std::uint32_t>(v, 0x7FFFFFFFu));
}
// A day's state is 0 while in progress, 1 to 6 for a win in that many tries, and 7 for a loss.
bool finished(const Day& d) {
    return d.state != 0;
}
// A day without a recorded finish date counts as finished on its own day.
int finishedOn(const Day& d) {
    return d.done ? d.done : d.day;
}

// A row letter by letter; what the other side will read, which the tables must hold too.
std::string putLetters(Encoder& e, Models& m, const std::string& row) {
    const auto chars = utf8::chars(row);
    std::string coded;
    for (std::size_t i = 0; i < 5; ++i) {
        // A missing or unknown character goes out as position 0, an "A", so that five letters are
        // always written. The returned text shows this: "AB" comes back as "ABAAA".
        const int at = std::max(0, i < chars.size() ? letterIndex(chars[i]) : 0);
        e.number(m.letter, static_cast<std::uint32_t>(at));
        coded += alphabet()[static_cast<std::size_t>(at)];
    }
    return coded;
}
std::optional<std::string> getLetters(Decoder& dec, Models& m) {
    std::string row;
    for (int i = 0; i < 5; ++i) {
        const auto at = dec.number(m.letter);
        // The number model can yield any value, so a position past the alphabet is refused before
        // it is used as an index.
        if (!at || *at >= alphabet().size()) return std::nullopt;
        row += alphabet()[*at];
    }
    return row;
}

// The row-th guess of a day (0 the first), against the language's lists when the code is.
void putWord(Encoder& e, Models& m, WordModels& w, const Lists* lists, const std::string& word,
             std::size_t row) {
    // Tries the cheapest form first: a slot among recent words, then a position in the word list,
    // then single letters. Each choice costs one adaptive bit, and getWord asks in the same order.
    const std::size_t at = WordModels::place(row);
    const auto& t = w.table[at];
    const auto found = static_cast<std::size_t>(std::find(t.begin(), t.end(), word) - t.begin());
    e.bit(w.hit[at], found < t.size());
    if (found < t.size()) {
        // Walks a tree of three bits from node 1, highest bit first. Slot 5 (binary 101) uses the
        // models of nodes 1, 3 and 6 and would end at 13, which is 8 + 5.
        for (std::size_t node = 1, b = 3; b-- > 0;) {
            const unsigned bit = (found >> b) & 1;
            e.bit(w.slot[at][node], bit);
            node = node * 2 + bit;
        }
        return w.use(at, found, word);
    }
    const int place = lists ? lists->place(word) : -1;
    // The bit is written only when lists are in use; getWord reads it under the same condition.
    if (lists) e.bit(w.listed[at], place >= 0);
    if (place >= 0) {
        e.uniform(static_cast<std::uint32_t>(place),
                  static_cast<std::uint32_t>(lists->guesses().size()));
        return w.use(at, found, word);
    }
    // The table takes the text as coded, not the word passed in, because that is what the decoder
    // will put in its own table.
    w.use(at, found, putLetters(e, m, word));
}
std::optional<std::string> getWord(Decoder& dec, Models& m, WordModels& w, const Lists* lists,
                                   std::size_t row) {
    const std::size_t at = WordModels::place(row);
    const auto& t = w.table[at];
    std::size_t found = kTable;
    std::string word;
    if (dec.bit(w.hit[at])) {
        std::size_t node = 1;
        for (int b = 0; b < 3; ++b)
            node = node * 2 + dec.bit(w.slot[at][node]);
        // The walk ends at 8 to 15, so taking off the table's size gives the slot. Early on the
        // table is not full, and a slot beyond its words is refused.
        found = node - kTable;
        if (found >= t.size()) return std::nullopt;
        // A copy, as use is about to move the entries of the table.
        word = t[found];
    } else if (lists && dec.bit(w.listed[at])) {
        const auto place = dec.uniform(static_cast<std::uint32_t>(lists->guesses().size()));
        if (!place) return std::nullopt;
        word = lists->guesses()[*place];
    } else {
        auto letters = getLetters(dec, m);
        if (!letters) return std::nullopt;
        word = std::move(*letters);
    }
    w.use(at, found, word);
    return word;
}

bool allCarried(const std::vector<std::string>& rows) {
    return std::all_of(rows.begin(), rows.end(), carried);
}
// The rows a finished day can send: a won day's are as many as its tries.
bool sendsRows(const Day& d) {
    // The state of a won day doubles as its row count in the code, so a day whose rows disagree
    // with it goes without rows.
    if (d.state >= 1 && d.state <= 6) return d.rows.size() == static_cast<std::size_t>(d.state);
    return d.state == 7 && !d.rows.empty() && d.rows.size() <= 6;
}

}  // namespace

Lists::Lists(const std::string& guesses, const std::string& daily)
    : guesses_(splitWordList(guesses)), daily_(splitWordList(daily)) {
    // Empty entries and duplicates go and the order is made ascending, because place searches by
    // halves and a word's position is what a code carries. The daily list keeps its order, since
    // there the position decides the day.
    guesses_.erase(std::remove(guesses_.begin(), guesses_.end(), std::string()), guesses_.end());
    if (!std::is_sorted(guesses_.begin(), guesses_.end()))
        std::sort(guesses_.begin(), guesses_.end());
    guesses_.erase(std::unique(guesses_.begin(), guesses_.end()), guesses_.end());
    std::string all;
    // The space after each word keeps the borders in the hash: "AB", "C" and "A", "BC" would
    // otherwise give the same text.
    for (const auto& w : guesses_)
        all.append(w).push_back(' ');
    hash_ = crc32(reinterpret_cast<const std::uint8_t*>(all.data()), all.size());
}

// Position in the sorted list, or -1 when the word is not there.
int Lists::place(std::string_view word) const {
    const auto it =
        std::lower_bound(guesses_.begin(), guesses_.end(), word,
                         [](const std::string& a, std::string_view b) { return a < b; });
    return it != guesses_.end() && *it == word ? static_cast<int>(it - guesses_.begin()) : -1;
}

std::string Lists::answer(int day) const {
    const std::size_t entry = dailyEntry(daily_.size(), day);
    // Entry 0 stands for no answer, and a word that is not five characters long counts as none;
    // both give empty text.
    if (entry == 0 || utf8::length(daily_[entry]) != 5) return "";
    return daily_[entry];
}

bool empty(const Snapshot& s) {
    // Only days count: a snapshot that has nothing but counters or changed settings is still
    // empty.
    return s.days[0].empty() && s.days[1].empty();
}

// Days are visited upwards, so each list comes out sorted by day; encode, write and merge depend
// on that order. Days with neither a result nor a usable row are left out.
Snapshot read(const SettingsStore& store, int lastDay) {
    Snapshot s;
    for (int lang = 0; lang < 2; ++lang) {
        const bool cz = lang == 0;
        for (int day = 1; day <= lastDay; ++day) {
            Day d;
            d.day = day;
            const int result = store.getInt(keys::dayResult(day, cz), 0);
            for (int n = 1; n <= 6; ++n) {
                const std::string row = store.getText(keys::dayRow(n, day, cz), "");
                // Rows count up to the first gap; anything stored after an empty row is ignored.
                if (row.empty()) break;
                d.rows.push_back(row);
            }
            if (result == 1) {
                // A win without rows takes its tries from their own key, or 6 when that is missing
                // too. With rows, their number is the tries.
                const int tries = d.rows.empty() ? store.getInt(keys::dayTries(day, cz), 6)
                                                 : static_cast<int>(d.rows.size());
                d.state = std::clamp(tries, 1, 6);
            } else if (result == 2) {
                d.state = 7;
            } else {
                // Only rows that the other device can show travel.
                const auto bad = std::find_if(d.rows.begin(), d.rows.end(),
                                              [](const std::string& r) { return !carried(r); });
                // A day in progress keeps the rows before the first one that cannot be carried.
                d.rows.erase(bad, d.rows.end());
                if (d.rows.empty()) continue;
            }
            // A finished day keeps all its rows or none, since a partial set would contradict its
            // tries. The state was set before this, so the number of tries survives.
            if (finished(d) && !allCarried(d.rows)) d.rows.clear();
            d.hard = store.getInt(keys::dayHard(day, cz), 0) == 1;
            const int done = store.getInt(keys::dayDone(day, cz), 0);
            // A finish date before the day itself, or kMaxDays or more after it, is dropped;
            // decode would refuse so long a delay.
            d.done =
                finished(d) && done >= day && done - day < static_cast<int>(kMaxDays) ? done : 0;
            s.days[static_cast<std::size_t>(lang)].push_back(std::move(d));
        }
    }
    s.played = countOf(store.getFloat(keys::playedGames, 0));
    s.won = countOf(store.getFloat(keys::winGames, 0));
    s.streak = atLeastZero(store.getInt(keys::maxScore, 0));
    s.best = atLeastZero(store.getInt(keys::maxStreak, 0));
    s.rateWins = atLeastZero(store.getInt(keys::showRate, 0));
    for (int k = 1; k <= 6; ++k)
        s.scores[static_cast<std::size_t>(k - 1)] = atLeastZero(store.getInt(keys::score(k), 0));
    s.czech = language::playsCzech(store);
    s.chosen = store.getInt(keys::vlastni, 0) == 1;
    s.dark = store.getInt(keys::dark, 0) != 0;
    const int variant = store.getInt(keys::d, 1);
    s.variant = variant == 2 || variant == 3 ? variant : 1;
    s.colourBlind = store.getInt(keys::b, 0) != 0;
    s.hard = store.getInt(keys::hardMode, 0) == 1;
    return s;
}

// `now` should be what the store holds at present: only differences from it are written. Days
// found in `now` but absent from `next` are left as they are.
void write(SettingsStore& store, const Snapshot& now, const Snapshot& next) {
    for (std::size_t lang = 0; lang < 2; ++lang) {
        const bool cz = lang == 0;
        const auto& was = now.days[lang];
        for (const Day& d : next.days[lang]) {
            // The search needs the earlier days in ascending order. A day equal in every compared
            // field costs no store access.
            const auto it = std::lower_bound(was.begin(), was.end(), d.day,
                                             [](const Day& a, int day) { return a.day < day; });
            if (it != was.end() && *it == d) continue;
            // Rows beyond the new number are deleted, so a replaced day cannot keep guesses from
            // its former record.
            for (int n = 1; n <= 6; ++n) {
                const std::string key = keys::dayRow(n, d.day, cz);
                if (static_cast<std::size_t>(n) <= d.rows.size())
                    store.setText(key, d.rows[static_cast<std::size_t>(n - 1)]);
                else if (store.has(key))
                    store.deleteKey(key);
            }
            // A value that does not apply is deleted, not stored as 0. The tries key is for wins
            // without rows; for others the rows themselves give the number.
            const auto set = [&](const std::string& key, bool on, int value) {
                if (on)
                    store.setInt(key, value);
                else if (store.has(key))
                    store.deleteKey(key);
            };
            set(keys::dayResult(d.day, cz), finished(d), d.state == 7 ? 2 : 1);
            set(keys::dayTries(d.day, cz), d.state >= 1 && d.state <= 6 && d.rows.empty(), d.state);
            set(keys::dayHard(d.day, cz), d.hard, 1);
            set(keys::dayDone(d.day, cz), d.done != 0, d.done);
        }
    }
    if (next.played != now.played)
        store.setFloat(keys::playedGames, static_cast<float>(next.played));
    if (next.won != now.won) store.setFloat(keys::winGames, static_cast<float>(next.won));
    if (next.streak != now.streak) store.setInt(keys::maxScore, asInt(next.streak));
    if (next.best != now.best) store.setInt(keys::maxStreak, asInt(next.best));
    if (next.rateWins != now.rateWins) store.setInt(keys::showRate, asInt(next.rateWins));
    for (std::size_t k = 0; k < 6; ++k)
        if (next.scores[k] != now.scores[k])
            store.setInt(keys::score(static_cast<int>(k) + 1), asInt(next.scores[k]));
    if (next.czech != now.czech)
        store.setText(keys::jazyk, next.czech ? language::czech : language::english);
    if (next.chosen != now.chosen) store.setInt(keys::vlastni, next.chosen ? 1 : 0);
    if (next.dark != now.dark) store.setInt(keys::dark, next.dark ? 1 : 0);
    if (next.variant != now.variant) store.setInt(keys::d, next.variant);
    if (next.colourBlind != now.colourBlind) store.setInt(keys::b, next.colourBlind ? 1 : 0);
    if (next.hard != now.hard) store.setInt(keys::hardMode, next.hard ? 1 : 0);
}

std::string encode(const Snapshot& s, const Words& words) {
    // The order of the calls from here on is the format itself; decode must follow any change,
    // under a new version.
    Encoder e;
    Models m;
    const bool flags[] = {s.czech, s.chosen, s.dark, s.colourBlind, s.hard};
    for (std::size_t i = 0; i < 5; ++i)
        e.bit(m.flags[i], flags[i]);
    e.number(m.variant, static_cast<std::uint32_t>(std::clamp(s.variant, 1, 3) - 1));
    // All counters share one model, so the sizes of the first ones help to predict the later ones.
    for (std::uint32_t v : {s.played, s.won, s.streak, s.best, s.rateWins})
        e.number(m.count, v);
    for (std::uint32_t v : s.scores)
        e.number(m.count, v);
    for (std::size_t lang = 0; lang < 2; ++lang) {
        const auto& days = s.days[lang];
        e.number(m.days, static_cast<std::uint32_t>(days.size()));
        // Only a language with rows needs its lists on the other side.
        const bool rows =
            std::any_of(days.begin(), days.end(), [](const Day& d) { return !d.rows.empty(); });
        const Lists* lists = rows && !words[lang].empty() ? &words[lang] : nullptr;
        e.bit(m.indexed, lists != nullptr);
        // The low 16 bits of the list hash let the other side notice different lists before it
        // reads positions in them.
        if (lists) e.uniform(lists->hash() & 0xFFFFu, 65536);
        // Word tables and the day-before contexts start afresh for each language, while the models
        // in m carry on.
        WordModels w;
        int prev = 0;
        std::size_t prevState = 0, prevHard = 0, prevKnown = 0, prevRows = 0;
        for (const Day& d : days) {
            // The gap is the number of skipped days: day 5 after day 3 sends 1, and an unbroken
            // run sends zeros. Days must rise strictly, or the unsigned value would wrap.
            e.number(m.gap, static_cast<std::uint32_t>(d.day - prev - 1));
            prev = d.day;
            const auto state = static_cast<std::size_t>(std::clamp(d.state, 0, 7));
            // The same tree walk as for word slots, with a separate set of models for each state
            // of the day before.
            for (std::size_t node = 1, b = 3; b-- > 0;) {
                const unsigned bit = (state >> b) & 1;
                e.bit(m.state[prevState][node], bit);
                node = node * 2 + bit;
            }
            prevState = state;
            e.bit(m.hard[prevHard], d.hard);
            prevHard = d.hard;
            // The finish date goes out only for a finished day, as a delay in days: 0 when it was
            // finished on its own day.
            const bool known = d.done >= d.day && state != 0;
            e.bit(m.known[prevKnown], known);
            prevKnown = known;
            if (known) e.number(m.late, static_cast<std::uint32_t>(d.done - d.day));
            if (state == 0) {
                const std::size_t n = std::clamp<std::size_t>(d.rows.size(), 1, 6);
                e.number(m.rows, static_cast<std::uint32_t>(n - 1));
                for (std::size_t r = 0; r < n; ++r)
                    putWord(e, m, w, lists, r < d.rows.size() ? d.rows[r] : "", r);
                continue;
            }
            const bool sends = sendsRows(d);
            e.bit(m.hasRows[prevRows], sends);
            prevRows = sends;
            if (!sends) continue;
            // Sent as the rows missing from six, so a usual loss with all six rows costs a 0.
            if (state == 7) e.number(m.lostRows, static_cast<std::uint32_t>(6 - d.rows.size()));
            // A won day's last row is mostly the day's answer, which the other side knows.
            const bool won = state != 7;
            // For a win in 4, three guesses are sent here and the last is handled apart below.
            const std::size_t guesses = d.rows.size() - (won ? 1 : 0);
            for (std::size_t r = 0; r < guesses; ++r)
                putWord(e, m, w, lists, d.rows[r], r);
            if (!won) continue;
            // One bit can stand for the whole last row when it matches the daily list; without
            // lists it is sent as a word.
            const bool answer = lists && d.rows.back() == lists->answer(d.day);
            if (lists) e.bit(m.answer, answer);
            if (!answer) putWord(e, m, w, lists, d.rows.back(), guesses);
        }
    }
    return frame(kVersion, e.finish());
}

// The version byte stands first and is covered by the checksum, which follows the body with its
// lowest byte first.
std::string frame(int version, const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(version)};
    bytes.insert(bytes.end(), body.begin(), body.end());
    const std::uint32_t crc = crc32(bytes.data(), bytes.size());
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    return toText(bytes);
}

Decoded decode(std::string_view code, const Words& words) {
    // The length is tested before anything is decoded, so an overlong text costs no work.
    if (code.size() > kMaxCodeLength) return {std::nullopt, Refusal::TooLong};
    const auto bytes = fromText(code);
    if (!bytes) return {std::nullopt, Refusal::Damaged};
    if (bytes->empty()) return {std::nullopt, Refusal::Empty};
    // The least a code can hold: one version byte, the five bytes an encoder puts out at the end,
    // and four of checksum.
    if (bytes->size() < 1 + 5 + 4) return {std::nullopt, Refusal::Damaged};
    const std::size_t bodyEnd = bytes->size() - 4;
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < 4; ++i)
        crc |= std::uint32_t{(*bytes)[bodyEnd + i]} << (8 * i);
    // Checked before the version, so a mistyped first byte reads as damage and not as a newer
    // game.
    if (crc != crc32(bytes->data(), bodyEnd)) return {std::nullopt, Refusal::Damaged};
    const int version = (*bytes)[0];
    if (version > kVersion) return {std::nullopt, Refusal::Newer};
    if (version < 1) return {std::nullopt, Refusal::Damaged};

    Decoder dec(bytes->data() + 1, bodyEnd - 1);
    Models m;
    Snapshot s;
    // The same order as the flags in encode; a swap here would exchange settings silently.
    bool* flags[] = {&s.czech, &s.chosen, &s.dark, &s.colourBlind, &s.hard};
    for (std::size_t i = 0; i < 5; ++i)
        *flags[i] = dec.bit(m.flags[i]) != 0;
    const auto variant = dec.number(m.variant);
    if (!variant || *variant > 2) return {std::nullopt, Refusal::Damaged};
    s.variant = static_cast<int>(*variant) + 1;
    std::vector<std::uint32_t*> counts = {&s.played, &s.won, &s.streak, &s.best, &s.rateWins};
    for (auto& v : s.scores)
        counts.push_back(&v);
    for (std::uint32_t* c : counts) {
        const auto v = dec.number(m.count);
        // A matching checksum does not prove sensible values, so each number is still held to its
        // range.
        if (!v || *v > kMaxCount) return {std::nullopt, Refusal::Damaged};
        *c = *v;
    }
    const Decoded damaged{std::nullopt, Refusal::Damaged};
    for (std::size_t lang = 0; lang < 2; ++lang) {
        auto& days = s.days[lang];
        const auto n = dec.number(m.days);
        if (!n || *n > kMaxDays) return damaged;
        const Lists* lists = nullptr;
        // Version 1 has no bit for lists, so it must not be read there, or all later bits would
        // shift.
        if (version >= 2 && dec.bit(m.indexed)) {
            const auto hash = dec.uniform(65536);
            if (!hash) return damaged;
            // Lists not yet loaded are told apart from differing ones, because the first case may
            // pass with waiting.
            if (words[lang].empty()) return {std::nullopt, Refusal::NoWords};
            if (*hash != (words[lang].hash() & 0xFFFFu)) return {std::nullopt, Refusal::OtherWords};
            lists = &words[lang];
        }
        WordModels w;
        int prev = 0;
        std::size_t prevState = 0, prevHard = 0, prevKnown = 0, prevRows = 0;
        for (std::uint32_t k = 0; k < *n; ++k) {
            Day d;
            const auto gap = dec.number(m.gap);
            // The gap is bounded before its cast to int, and the day it leads to is bounded as
            // well, so many large gaps cannot add up to an overflow.
            if (!gap || *gap >= kMaxDays ||
                prev + static_cast<int>(*gap) + 1 > static_cast<int>(2 * kMaxDays))
                return damaged;
            d.day = prev + static_cast<int>(*gap) + 1;
            prev = d.day;
            std::size_t node = 1;
            for (int b = 0; b < 3; ++b)
                node = node * 2 + dec.bit(m.state[prevState][node]);
            const std::size_t state = node - 8;
            d.state = static_cast<int>(state);
            prevState = state;
            d.hard = dec.bit(m.hard[prevHard]) != 0;
            prevHard = d.hard;
            const bool known = dec.bit(m.known[prevKnown]) != 0;
            prevKnown = known;
            if (known) {
                const auto late = dec.number(m.late);
                // A delay on an unfinished day is refused, since encode never writes one.
                if (!late || *late >= kMaxDays || state == 0) return damaged;
                d.done = d.day + static_cast<int>(*late);
            }
            // Reads the row in the form its version uses: version 1 has plain letters, later ones
            // the word tables. Returns false when the row cannot be read.
            const auto take = [&](std::size_t r) {
                auto word = version >= 2 ? getWord(dec, m, w, lists, r) : getLetters(dec, m);
                if (word) d.rows.push_back(std::move(*word));
                return word.has_value();
            };
            if (state == 0) {
                const auto rows = dec.number(m.rows);
                if (!rows || *rows > 5) return damaged;
                // The number sent is one less than the rows, hence the inclusive bound: 0 means a
                // single row.
                for (std::uint32_t r = 0; r <= *rows; ++r)
                    if (!take(r)) return damaged;
            } else if (version >= 2) {
                // A finished day in version 1 carries no rows at all, so this part is for later
                // versions.
                const bool sends = dec.bit(m.hasRows[prevRows]) != 0;
                prevRows = sends;
                std::size_t count = static_cast<std::size_t>(state);
                if (sends && state == 7) {
                    const auto fewer = dec.number(m.lostRows);
                    if (!fewer || *fewer > 5) return damaged;
                    count = 6 - *fewer;
                }
                const bool won = state != 7;
                // Stops one row early for a win: a count of 4 takes rows 0 to 2 here, and the last
                // comes from the answer bit or as a word.
                for (std::size_t r = 0; sends && r + (won ? 1 : 0) < count; ++r)
                    if (!take(r)) return damaged;
                if (sends && won) {
                    if (lists && dec.bit(m.answer)) {
                        std::string answer = lists->answer(d.day);
                        // The code claims the row equals the day's answer, but the list has no
                        // answer for that day.
                        if (answer.empty()) return damaged;
                        d.rows.push_back(std::move(answer));
                    } else if (!take(count - 1)) {
                        return damaged;
                    }
                }
            }
            days.push_back(std::move(d));
            // Tested after each day so that a cut code stops soon, instead of reading zeros for
            // every day it announced.
            if (dec.overrun()) return damaged;
        }
    }
    if (dec.overrun()) return {std::nullopt, Refusal::Damaged};
    // A snapshot leaves this function only when everything was read, so a refused code gives no
    // partial data.
    return {std::move(s), Refusal::None};
}

// The player's text for a refusal, in Czech or English; None has no text.
std::string message(Refusal r, bool czech) {
    switch (r) {
        case Refusal::None:
            return "";
        case Refusal::Empty:
            return czech ? "Vložte kód z druhého zařízení."
                         : "Paste the code from your other device.";
        case Refusal::Damaged:
            return czech ? "Kód je neúplný nebo špatně opsaný. Nic se nezměnilo."
                         : "This code is cut short or mistyped. Nothing was changed.";
        case Refusal::TooLong:
            return czech ? "Tohle není kód Kvelma. Nic se nezměnilo."
                         : "This is not a Tilvex code. Nothing was changed.";
        case Refusal::OtherWords:
            return czech ? "Kód je z jiné verze hry s jinými seznamy slov: aktualizujte obě "
                           "zařízení. Nic se nezměnilo."
                         : "This code comes from a version of the game with other word lists: "
                           "update both devices. Nothing was changed.";
        case Refusal::NoWords:
            return czech ? "Seznamy slov se ještě načítají. Zkuste to za chvíli znovu."
                         : "The word lists are still loading. Try again in a moment.";
        case Refusal::Newer:
            return czech ? "Kód je z novější verze hry: nejdřív ji aktualizujte. Nic se nezměnilo."
                         : "This code comes from a newer version of the game: update it first. "
                           "Nothing was changed.";
    }
    return "";
}

Snapshot merge(const Snapshot& here, const Snapshot& there) {
    // With no days here the other snapshot is taken whole, settings included. Otherwise the copy
    // below keeps this device's settings.
    if (empty(here)) return there;
    Snapshot out = here;
    for (std::size_t lang = 0; lang < 2; ++lang) {
        const auto& a = here.days[lang];
        const auto& b = there.days[lang];
        auto& days = out.days[lang];
        days.clear();
        std::size_t i = 0, j = 0;
        // Walks both sorted lists side by side: a day on one side is copied, and a day on both is
        // decided below. The result stays sorted with each day once.
        while (i < a.size() || j < b.size()) {
            if (j == b.size() || (i < a.size() && a[i].day < b[j].day)) {
                days.push_back(a[i++]);
            } else if (i == a.size() || b[j].day < a[i].day) {
                days.push_back(b[j++]);
            } else {
                const Day& x = a[i++];
                const Day& y = b[j++];
                bool takeThere;
                // Of two finished records the one finished earlier wins, a finished one beats one
                // in progress, and of two in progress the one with more rows wins. Remaining ties
                // keep this device's record.
                if (finished(x) && finished(y))
                    // On the same date, the same result with its rows (a QR code brings none).
                    takeThere = finishedOn(y) < finishedOn(x) ||
                                (finishedOn(y) == finishedOn(x) && x.state == y.state &&
                                 x.rows.empty() && !y.rows.empty());
                else if (finished(x) != finished(y))
                    takeThere = finished(y);
                else
                    takeThere = y.rows.size() > x.rows.size();
                days.push_back(takeThere ? y : x);
            }
        }
    }
    // Counted again in the order the days were finished, so nothing counts twice.
    std::vector<std::tuple<int, std::size_t, int, int>> order;
    for (std::size_t lang = 0; lang < 2; ++lang)
        for (const Day& d : out.days[lang])
            if (finished(d)) order.emplace_back(finishedOn(d), lang, d.day, d.state);
    // Sorted by finish date, then Czech before English, then by day, so the streak comes out the
    // same whichever device merges these days.
    std::sort(order.begin(), order.end());
    // These counters are rebuilt from the merged days alone, not added up from the two snapshots.
    out.played = out.won = out.streak = 0;
    out.scores.fill(0);
    std::uint32_t best = 0;
    for (const auto& [on, lang, day, state] : order) {
        ++out.played;
        // States 3, 7, 2, 4 in this order give 4 played, 3 won, a streak of 2 and a best of 2.
        if (state == 7) {
            out.streak = 0;
            continue;
        }
        ++out.won;
        ++out.scores[static_cast<std::size_t>(state - 1)];
        best = std::max(best, ++out.streak);
    }
    // A best streak can be older than the days on record, so the larger stored value is kept.
    out.best = std::max({best, here.best, there.best});
    out.rateWins = std::max(here.rateWins, there.rateWins);
    return out;
}

Change change(const Snapshot& before, const Snapshot& after) {
    const auto finishedDays = [](const Snapshot& s) {
        int n = 0;
        for (const auto& days : s.days)
            n += static_cast<int>(std::count_if(days.begin(), days.end(), finished));
        return n;
    };
    // The first figure is the gain in finished days over both languages; the others are the totals
    // after the merge, not differences.
    return {finishedDays(after) - finishedDays(before), after.played, after.won, after.streak};
}

}  // namespace kv::progress
