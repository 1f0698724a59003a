#pragma once
// The word-list text format: words separated by single spaces. Empty pieces are kept, since
// the daily list is indexed by position.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kv {

std::vector<std::string> splitWordList(const std::string& text);

// The entry of a daily list of `count` entries that day `day` plays, 0 when there is none. Past
// the list's end the days take its entries again from entry 1, so the shipped lists serve
// every later year unchanged.
std::size_t dailyEntry(std::size_t count, int day);

// The pieces of a word-list text as one set, for "is this a word" lookups. The shipped guess
// lists are sorted, so the set is the file's own bytes searched in place: nothing is built at
// start-up. Any other text (unsorted, repeated or empty pieces) gets a hash of its pieces
// instead, so every list answers alike.
class WordSet {
  public:
    WordSet() = default;
    explicit WordSet(std::string text);

    bool contains(std::string_view word) const;
    std::size_t count(std::string_view word) const { return contains(word) ? 1 : 0; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

  private:
    bool searchText(std::string_view word) const;

    // On the heap, so the pieces' views stay valid when the set moves.
    std::unique_ptr<const std::string> text_;
    std::unordered_set<std::string_view> pieces_;  // only when the text is not searched in place
    bool inPlace_ = false;
    std::size_t size_ = 0;
};

}  // namespace kv
