#pragma once
// The menu screen: the hub between the daily game and the friend challenge. It shows the day
// label, the countdown and the win counts, creates share codes and takes a friend's code.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "state/WordList.h"
#include "ui/Context.h"

namespace kv {

class Menu : public Controller {
  public:
    Menu(ScreenContext& ctx, Binder& layout);

    void Start() override;
    void Update() override;

    void DailyWordle();
    void StartGame();
    void CreateWordle();
    void Reroll();
    void ShareCode();
    void CreateWordleCreate();
    void JoinGame();
    void JoinGameCreate();
    void GoBack();
    void OpenHelp();
    void CloseHelp();
    void OpenStats();
    void CloseStats();
    // The banner's consent, answered before: asked again, on the card of the platform.
    void ConsentOptions();

    // One press of a key of the code panel: "Backspace", "Enter" or a letter key's value.
    void Keyboard(const std::string& key);
    // Scrambles `value` into `shareCode`.
    void Caesar(const std::string& value, int shift);

    DateTime now;
    DateTime end;
    std::string cas;
    double timer = 0;
    float prumer = 0;
    std::string code;
    std::string shareCode;
    std::vector<std::string> englishGuesses;
    std::vector<std::string> englishAnswers;
    WordSet englishGuessesHash;
    WordSet englishAnswersHash;

    std::optional<std::string> plainField(std::string_view name) const override;
    void describe(Description& shown) const override;  // Scripts/Names.cpp

  private:
    // The consent entry follows the answer, which the platform's card may change any time.
    void showConsent();
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // for the consent card's answer
    SettingsStore& store() const { return ctx_.platform.store; }
    Log& log() const { return ctx_.platform.log; }
    // Seconds from the clock's time to the coming midnight; sets `now` and `end`.
    double untilMidnight();
    // Enter on a full code: the friend's word if the code decodes to one.
    void join();

    ScreenContext& ctx_;
    // The letters of the code panel's keys: nothing else may enter a code.
    std::unordered_set<std::string> letterKeys_;

    Object* text = nullptr;
    Object* buttonEnter = nullptr;
    Object* panelCreate = nullptr;
    Object* panelMenu = nullptr;
    Object* panelCode = nullptr;
    std::vector<Object*> word1, word2, panel, panel2;
    Object* statPanel = nullptr;
    Object* helpPanel = nullptr;
    Object* panelpanel = nullptr;
    Object* timerText = nullptr;
    Object* consentRow = nullptr;
    Object* consentText = nullptr;
};

}  // namespace kv
