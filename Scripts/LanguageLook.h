#pragma once
// What the daily screen shows in the game's language: the Czech or the English keyboard
// (keyboardCz, keyboardEn), the menu's lit language button (czechButton, englishButton), the
// static texts of the board and the panels, and the not-in-list notice (neni).
#include <vector>

#include "ui/Context.h"

namespace kv {

class LanguageLook {
  public:
    explicit LanguageLook(Fields fields);
    void show(bool czech);

  private:
    Object* czechKeys_ = nullptr;
    Object* englishKeys_ = nullptr;
    Object* czechButton_ = nullptr;
    Object* englishButton_ = nullptr;
    std::vector<Object*> labels_;  // as the table of texts lists them
    Object* notInList_ = nullptr;  // the notice's text
};

}  // namespace kv
