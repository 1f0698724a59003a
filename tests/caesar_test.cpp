// The challenge's share code: codes already shared must decode in every later version, every
// menu answer survives the round trip, and no input yields invalid UTF-8.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Scripts/Settings.h"
#include "state/Caesar.h"
#include "state/Utf8.h"
#include "state/WordList.h"

namespace kv {
namespace {

constexpr int k = settings::codeShift;

std::string code(std::string_view s, int shift = k) {
    return caesar(s, shift, settings::caesarPairs);
}

std::vector<std::string> readWords(const std::string& file) {
    std::ifstream in(KVELMO_SOURCE_DIR "/data/" + file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return splitWordList(ss.str());
}

// Number of characters if s is strict UTF-8 (no surrogates, no overlong forms), else -1.
int strictLength(std::string_view s) {
    int n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80                ? 1
                          : c >= 0xC2 && c < 0xE0 ? 2
                          : c >= 0xE0 && c < 0xF0 ? 3
                          : c >= 0xF0 && c < 0xF5 ? 4
                                                  : 0;
        if (len == 0 || i + len > s.size()) return -1;
        std::uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (std::size_t j = 1; j < len; ++j) {
            auto b = static_cast<unsigned char>(s[i + j]);
            if ((b & 0xC0) != 0x80) return -1;
            cp = (cp << 6) | (b & 0x3F);
        }
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
        i += len;
    }
    return n;
}

std::string utf8Of(std::uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// These codes may already be in friends' messages: if this test fails, the shift or the
// pairs changed and every code shared so far is broken. Do not update the table.
TEST(Caesar, KnownCodesNeverChange) {
    struct Case {
        const char* word;
        const char* code;
    } cases[] = {
        {"ROBOT", "CZMZE"},   {"PLECH", "AWPNS"},
        {"ABCXYZ", "LMNIJK"},  // both ends of the alphabet wrap
        {"KÁMEN", "VŽXPY"},   {"ÚLEVA", "ÉWPGL"},
        {"TICHÝ", "ETNSČ"},   {"PĚKNÝ", "AŠVYČ"},
        {"TŘETÍ", "EÍPEŘ"},   {"URČIT", "FCÝTE"},
        {"ŽIVOT", "ÁTGZE"},   {"ÁČÉĚÍŘŠÚÝŽ", "ŽÝÚŠŘÍĚÉČÁ"},  // every pair, both ways
    };
    for (const auto& c : cases) {
        EXPECT_EQ(code(c.word), c.code) << c.word;
        EXPECT_EQ(code(c.code, -k), c.word) << c.code;
    }
}

TEST(Caesar, PairsIgnoreTheShiftAndAToZRotates) {
    for (int shift : {0, 1, -1, k, -k, 25, -25, 100000, INT_MIN, INT_MAX}) {
        EXPECT_EQ(code("ÁÍÝĚÉ", shift), "ŽŘČŠÚ") << shift;
        EXPECT_EQ(code("ŽŘČŠÚ", shift), "ÁÍÝĚÉ") << shift;
    }
    for (int shift = -25; shift <= 25; ++shift)
        for (char c = 'A'; c <= 'Z'; ++c) {
            std::string coded = code(std::string(1, c), shift);
            ASSERT_EQ(coded.size(), 1u);
            EXPECT_TRUE(coded[0] >= 'A' && coded[0] <= 'Z') << c << shift;
            EXPECT_EQ(code(coded, -shift), std::string(1, c)) << c << shift;
        }
}

// Other characters move by the three-way rule and do not come back; whatever comes out,
// even half of a torn surrogate pair, is valid UTF-8.
TEST(Caesar, OtherCharactersEmptyTextAndSurrogates) {
    struct Case {
        std::string in;
        int shift;
        std::string out;
    } cases[] = {
        {"", k, ""},
        {"a", k, "R"},       // above Z: c + k - 26
        {"0", k, "U"},       // below A: c + k + 26
        {"0", -k, "?"},      // below A with the inverse shift
        {"Ů", k, "ş"},       // an unpaired capital is moved like any character
        {"\uFFFF", k, "$"},  // the sum is taken modulo 65536
        {std::string(1, '\0'), -k, "\uFFDB"},
        {"\uE000", k, "\uFFFD"},            // lands on a low surrogate with no partner
        {"\U00010000", k, "\uD7F1\uFFFD"},  // a torn pair: no surrogate, then a lone one
        {"\U0001F600", k, "\U0001B9F1"},    // both halves move and stay a pair
        {"\xFF", k, "\""},                  // a byte that is not UTF-8 counts as U+FFFD
        {"K\xC3", k, "V\""},                // as does a cut-off sequence
    };
    for (const auto& c : cases)
        EXPECT_EQ(code(c.in, c.shift), c.out) << c.in << " " << c.shift;
    EXPECT_EQ(code(code("a"), -k), "G");
    EXPECT_EQ(code(code("Ů"), -k), "ĺ");
}

TEST(Caesar, EveryBmpCharacterGivesValidUtf8OfTheSameLength) {
    for (std::uint32_t cp = 0; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        for (int shift : {k, -k}) {
            std::string out = code(utf8Of(cp) + "A", shift);
            ASSERT_EQ(strictLength(out), 2) << std::hex << cp << " " << shift;
        }
    }
}

// The menu draws from its answer list and tests decoded codes against its dictionary: every
// answer must come back unchanged, be typeable on the code keys and be in the dictionary.
TEST(Caesar, EveryMenuAnswerRoundTripsIntoTheDictionary) {
    const auto answers = readWords("code_answers.txt");
    const auto all = readWords("code_all.txt");
    const std::set<std::string> dictionary(all.begin(), all.end());
    std::set<std::string> keys;
    for (char c = 'A'; c <= 'Z'; ++c)
        keys.insert(std::string(1, c));
    for (const auto& [a, b] : settings::caesarPairs) {
        keys.insert(utf8Of(a));
        keys.insert(utf8Of(b));
    }
    ASSERT_EQ(keys.size(), 36u);
    ASSERT_GT(answers.size(), 300u);
    for (const auto& w : answers) {
        std::string c = code(w);
        const auto letters = utf8::chars(c);
        ASSERT_EQ(letters.size(), 5u) << w;
        for (const auto& l : letters)
            ASSERT_TRUE(keys.count(l)) << w << " -> " << c;
        std::string back = code(c, -k);
        ASSERT_EQ(back, w) << c;
        ASSERT_TRUE(dictionary.count(utf8::toUpper(back))) << w;
    }
}

TEST(Utf8, ToUpperCapitalsCzechLettersOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},           {"abcxyz", "ABCXYZ"}, {"áčďéěíňóřšťúůýž", "ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ"},
        {"Škola", "ŠKOLA"}, {"ŠKOLA", "ŠKOLA"},   {"ß1-ä ", "ß1-ä "},  // not Czech: left alone
        {"k\xC3", "K\xC3"},  // a cut-off sequence stays as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8::toUpper(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace kv
