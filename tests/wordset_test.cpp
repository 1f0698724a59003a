// The guess set: searched in place when the list is sorted, indexed when it is not. Both must
// answer exactly as a set of the list's pieces would, whatever the text holds.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "state/WordList.h"

namespace kv {
namespace {

std::set<std::string> piecesOf(const std::string& text) {
    auto v = splitWordList(text);
    return {v.begin(), v.end()};
}

// Every piece is found, and so is nothing else that lies near one: its neighbours in the
// order, its prefixes and extensions, the empty word, words with a space inside.
void expectSameAsSet(const std::string& text) {
    SCOPED_TRACE("list '" + text + "'");
    const WordSet set(text);
    const std::set<std::string> want = piecesOf(text);
    EXPECT_EQ(set.size(), want.size());
    std::vector<std::string> probes = {"", " ", "A", "ZZZZZ", "\xff", text};
    for (const std::string& w : want) {
        probes.push_back(w);
        probes.push_back(w + "A");
        probes.push_back(w + " ");
        if (!w.empty()) {
            probes.push_back(w.substr(0, w.size() - 1));
            probes.push_back(w.substr(1));
            std::string next = w;
            ++next.back();
            probes.push_back(next);
        }
    }
    for (const std::string& p : probes)
        EXPECT_EQ(set.contains(p), want.count(p) == 1) << "probe '" << p << "'";
}

TEST(WordSet, AnswersAsASetOfThePieces) {
    const char* const lists[] = {
        // Sorted: searched in place.
        "ABBÉM ABBÉY ABBÉŮ ABYCH AFTŮM AFÉRA",
        "CRANE",
        "A B C D E F G H I J K L M N O P",
        "AB ABC ABCD B BA",
        // Byte order, not letter order: "Ž" sorts after "Z".
        "ZEBRA ŽABKA",
        // Pieces past eight bytes that share their first eight.
        "ČŘŽŠA ČŘŽŠÁ ČŘŽŠÁB",
        "ABCDEFGH ABCDEFGHI ABCDEFGHJ",
        "ABCDEFGHJ ABCDEFGHI",
        "ABCDEFGHI ABCDEFGH",
        "ABCDEFGHI ABCDEFGHI",
        // Not sorted, repeated or with empty pieces: indexed.
        "UJETÝ UJETÝ ČTENÍ VÁLET ODRAZ",
        "B A",
        "A A",
        "",
        " ",
        "A  B",
        " A B",
        "A B ",
        "ŽABKA ZEBRA",
        "\xff\xfe \x01 A",
    };
    for (const char* text : lists)
        expectSameAsSet(text);
    // A NUL byte reads as nothing in the first eight: it must not make two pieces look equal
    // or ordered when they are not.
    for (const std::string& text : {std::string("AB AB\0", 6), std::string("AB\0 AB", 6),
                                    std::string("A\0\0\0\0\0\0\0B A\0\0\0\0\0\0\0", 18)})
        expectSameAsSet(text);
}

TEST(WordSet, ShippedListsAreSets) {
    for (const char* name : {"cs_all.txt", "en_all.txt", "code_all.txt", "cs_daily.txt"}) {
        std::ifstream in(std::string(KVELMO_SOURCE_DIR "/data/") + name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        SCOPED_TRACE(name);
        const WordSet set(ss.str());
        const std::set<std::string> want = piecesOf(ss.str());
        ASSERT_EQ(set.size(), want.size());
        for (const std::string& w : want) {
            ASSERT_TRUE(set.contains(w)) << w;
            ASSERT_FALSE(set.contains(w + "S")) << w;
            // A word of the same length that sorts just after this one (the search once never
            // ended on such a miss, e.g. "JNAŘE").
            std::string next = w;
            if (!next.empty() && static_cast<unsigned char>(next.back()) < 0xff) ++next.back();
            if (!want.count(next)) {
                ASSERT_FALSE(set.contains(next)) << next;
            }
        }
    }
}

TEST(WordSet, EmptyUntilFilledAndSafeToMove) {
    WordSet none;
    EXPECT_EQ(none.size(), 0u);
    EXPECT_FALSE(none.contains(""));
    // A short text lives inside the string object: offsets, not pointers, survive the move.
    WordSet a(std::string("AB CD"));
    WordSet b = std::move(a);
    EXPECT_TRUE(b.contains("CD"));
    WordSet c(std::string("CD AB"));
    WordSet d = std::move(c);
    EXPECT_TRUE(d.contains("AB"));
    EXPECT_EQ(d.count("CD"), 1u);
}

}  // namespace
}  // namespace kv
