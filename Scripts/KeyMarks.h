#pragma once
// The marks the on-screen keys show, kept beside the keys: the precedence between them is
// decided on marks, never on a colour read back from a key.
#include <functional>
#include <string_view>
#include <vector>

#include "state/Palette.h"
#include "ui/Context.h"

namespace kv {

// How long after a tile starts to turn its key takes the mark: half the tile's flip, when the
// tile's new colour shows.
inline constexpr double kKeyFollows = 0.125;

class KeyMarks {
  public:
    void bind(std::vector<Object*> keys);

    // Every key named `letter` that the precedence lets take `mark` now is handed to `paint`.
    void mark(std::string_view letter, Mark mark, palette::Look now,
              const std::function<void(Object&)>& paint);
    // The mark a key shows now.
    Mark markOf(const Object* key, palette::Look now) const;
    // The keys are plain again (a theme's colours, another day).
    void clear();

  private:
    std::vector<Object*> keys_;
    std::vector<palette::Painted> shown_;
};

// A key showing `mark` in `look`: its face and a letter that reads on it, dimmed once ruled out.
void paintKey(Object& key, Mark mark, palette::Look look);
// Keys as a theme has them before anything is scored.
void paintPlainKeys(const std::vector<Object*>& keys, palette::Theme theme);

}  // namespace kv
