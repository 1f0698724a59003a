/*
 * Keeps one painted mark per key in shown_, matched to keys_ by index, so both lists must keep the
 * same length and order. mark decides which keys may change, records the new mark and leaves the
 * painting to the caller's function. The two free functions only paint and record nothing.
 */
#include "Scripts/KeyMarks.h"

#include "ui/Edit.h"

namespace kv {

void KeyMarks::bind(std::vector<Object*> keys) {
    keys_ = std::move(keys);
    shown_.assign(keys_.size(), {});
}

void KeyMarks::mark(std::string_view letter, Mark mark, palette::Look now,
                    const std::function<void(Object&)>& paint) {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (!keys_[i] || keys_[i]->name != letter) continue;
        // The key's present mark is read in the current look, and a refused key keeps both its
        // mark and its colours.
        if (!scoring::keyTakes(shown_[i].in(now), mark)) continue;
        shown_[i] = {mark, now};
        paint(*keys_[i]);
    }
}

Mark KeyMarks::markOf(const Object* key, palette::Look now) const {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) return shown_[i].in(now);
    return Mark::None;
}

void KeyMarks::clear() {
    // Only the record is emptied; repainting the keys is up to the caller.
    shown_.assign(keys_.size(), {});
}

void paintKey(Object& key, Mark mark, palette::Look look) {
    const Color face = palette::of(mark, look);
    const Color letter = palette::keyLetter(look.theme);
    setColor(&key, face);
    setTextColor(&key, mark == Mark::Absent ? palette::ruledOut(face, letter)
                                            : palette::letterOn(face, letter));
}

void paintPlainKeys(const std::vector<Object*>& keys, palette::Theme theme) {
    for (Object* k : keys) {
        setTextColor(k, palette::keyLetter(theme));
        setColor(k, palette::keyFace(theme));
    }
}

}  // namespace kv
