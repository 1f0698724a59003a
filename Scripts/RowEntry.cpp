/*
 * Applies one key to a row's text and plays the matching tile animation, counting characters, not
 * bytes, because an accented Czech letter takes two bytes in UTF-8.
 */
#include "Scripts/RowEntry.h"

#include "state/Utf8.h"
#include "ui/Edit.h"

namespace kv::entry {

namespace {
void fireOn(const std::vector<Object*>& tiles, std::size_t i, std::string_view trigger) {
    if (i < tiles.size() && tiles[i]) tiles[i]->fire(trigger);
}
void textOf(const std::vector<Object*>& letters, std::size_t i, std::string_view value) {
    if (i < letters.size()) setText(letters[i], value);
}
}  // namespace

Press press(std::string& row, std::string_view key, const Tiles& at) {
    const std::size_t len = utf8::length(row);
    if (key == "Backspace") {
        if (len == 0) return Press::Ignored;
        textOf(at.letters, len - 1, "");
        row = utf8::dropLast(row);
        fireOn(at.tiles, len - 1, "EraseLetter");
        // The new length no longer matters to the button here: a shortened row can't be submitted,
        // so it is disabled at once.
        setInteractable(at.enter, false);
        return Press::Erased;
    }
    if (key == "Enter") return len == kLetters ? Press::Enter : Press::Ignored;
    if (len >= kLetters || key.empty()) return Press::Ignored;
    row += key;
    textOf(at.letters, len, utf8::chars(row).back());
    fireOn(at.tiles, len, "NewLetter");
    // Disabled even after the fifth letter; only a later settle() call enables it for a full row.
    setInteractable(at.enter, false);
    return Press::Grown;
}

void settle(std::string_view row, Object* enter) {
    if (utf8::length(row) == kLetters) setInteractable(enter, true);
}

}  // namespace kv::entry
