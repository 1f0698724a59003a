#pragma once
// Whoever takes the on-screen keys on a screen other than the menu: the daily game and the
// challenge game.
#include <string>

namespace kv {

class KeyTaker {
  public:
    virtual ~KeyTaker() = default;
    virtual void SetLetter(const std::string& key) = 0;
};

}  // namespace kv
