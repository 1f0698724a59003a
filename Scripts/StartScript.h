#pragma once
// The start screen: the store's bookkeeping of a launch, the choice of the word lists'
// language, a loading text and logo in it, and a short wait before the daily screen.
#include <map>
#include <string>
#include <vector>

#include "ui/Context.h"

namespace kv {

class StartScript : public Controller {
  public:
    StartScript(ScreenContext& ctx, Binder& layout);

    void Start() override;

    // Sets the language, waits a tenth of a second and hands over to the daily screen.
    Routine Wait();
    void Agree();
    void PrivacyPolicy();

    // The logo pictures (sprite names) for each language.
    std::string en, cs;

    std::optional<std::string> plainField(std::string_view name) const override;

  private:
    SettingsStore& store() const { return ctx_.platform.store; }

    ScreenContext& ctx_;

    Object* logo = nullptr;
    Object* text = nullptr;
    Object* gdpr = nullptr;
    // The name of the game spelt on the logo's tiles, since the painter draws no pictures.
    std::vector<Object*> logoLetters;
};

}  // namespace kv
