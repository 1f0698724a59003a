#pragma once
// One day of the archive calendar: its look by the day's saved state, and the switch of the
// daily screen to its day.
#include <optional>
#include <string>

#include "ui/Context.h"

namespace kv {

class Player;

class Calendar : public Behaviour {
  public:
    explicit Calendar(ScreenContext& ctx) : ctx_(ctx) {}

    void Start() override;
    void OnEnable() override;
    bool call(std::string_view operation) override;
    Object* boundObject(std::string_view field) const override;
    std::optional<std::string> plainField(std::string_view field) const override;

    Routine Appear();
    void GoToLevel();
    // The colours of `templ`, a cell template of the other theme, in place of the cell's.
    void takeLook(const Object& templ);

    // The parts of a cell, by their names in the cell template.
    Object* text = nullptr;       // the day number: the cell's first text
    Object* textslovo = nullptr;  // "Word": the word of a finished day
    Object* im = nullptr;         // the cell itself: its main colour
    Object* im2 = nullptr;        // "Band": the darker second colour
    int c = 0;                    // the day as the cell last coloured itself
    // The cell's day, given by the grid that makes it; 0 for a cell that opens no day.
    int day = 0;

  private:
    Player* game() const;
    void findParts();

    ScreenContext& ctx_;
};

}  // namespace kv
