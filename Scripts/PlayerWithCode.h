#pragma once
// The challenge screen: one game at the word the menu left in "shareCode". It scores repeated
// letters as the daily game does, its palette is fixed, and it keeps nothing but the word.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "Scripts/KeyMarks.h"
#include "Scripts/KeyTaker.h"
#include "state/Palette.h"
#include "state/Scoring.h"
#include "state/WordList.h"
#include "ui/Context.h"

namespace kv {

class PlayerWithCode : public Controller, public KeyTaker {
  public:
    using Row = std::vector<Object*>;  // five tiles, left to right

    PlayerWithCode(ScreenContext& ctx, Binder& layout);

    void Start() override;

    void SetLetter(const std::string& key) override;
    void GoToMenu();
    void GameOver(bool win);
    void ColorWait(const std::string& wordle, const std::string& typed, const Row& tiles,
                   const Row& letters);
    // The keys of a scored row, once its tiles show their new colours.
    Routine KeysFollow(std::vector<std::string> typed, std::vector<Mark> marks);
    void SubmitWordle(int submit, const std::string& wordle);
    void KeyboardColor(const std::string& znak, Mark mark);
    void BadWord(const Row& tiles);
    void CreateWord();
    void EraseWord(int n);  // EraseWord1 .. EraseWord6

    std::vector<std::string> englishGuesses;
    std::vector<std::string> englishAnswers;
    WordSet englishGuessesHash;
    WordSet englishAnswersHash;

    // Fixed: no theme and no colour-blind palette on this screen.
    static constexpr palette::Look look{palette::Theme::Challenge, palette::Scheme::Normal};
    const Color colorGreen = palette::of(Mark::Correct, look);
    const Color colorYellow = palette::of(Mark::Present, look);
    const Color colorGray = palette::of(Mark::Absent, look);
    const Color colorRed = palette::lost(palette::Theme::Challenge);

    std::array<std::string, 6> wordShare;  // word1Share .. word6Share
    int tryShare = 1;

    std::array<Row, 6> word, panel, afterPanel;  // index 0 is row 1
    std::vector<Object*> keyboard;

    std::optional<std::string> plainField(std::string_view name) const override;
    void describe(Description& shown) const override;  // Scripts/Names.cpp

  private:
    SettingsStore& store() const { return ctx_.platform.store; }
    Log& log() const { return ctx_.platform.log; }
    std::string answer() const;

    ScreenContext& ctx_;
    KeyMarks keyMarks_;

    Object* GameOverPanelBack = nullptr;
    Object* GameOverPanel = nullptr;
    Object* rightWord = nullptr;
    Object* loseText = nullptr;
    Object* buttonEnter = nullptr;
    // Shown instead of a game when the stored word is not five characters.
    Object* badCode = nullptr;
    Object* neni = nullptr;  // the hint a guess breaks in hard mode
};

}  // namespace kv
