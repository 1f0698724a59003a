#pragma once
// The archive calendar's grid: one cell for every day from 1 January 2022 to today and a
// locked cell for tomorrow, built once in small batches, then shown one year per page.
#include <optional>
#include <string>

#include "ui/Context.h"

namespace kv {

class Player;

class Spawner : public Behaviour {
  public:
    explicit Spawner(ScreenContext& ctx);

    void Start() override;
    void OnEnable() override;
    void Update() override;
    bool call(std::string_view operation) override;
    void bind(Binder& layout) override;
    Object* boundObject(std::string_view field) const override;
    std::optional<std::string> plainField(std::string_view field) const override;

    Routine Build();
    void LoadWords();
    void PrevWords();
    void NextWords();
    Routine PrevWordsC();
    Routine NextWordsC();

    // Day numbers: day 1 is 1 January 2022. The base of a year is the days from 1 January 2022
    // to its 1 January.
    static int yearBase(int year);
    static std::string dateOf(int day);  // "d.M.yyyy"
    // Past this year no calendar is built: a clock that far off is wrong, and its years of
    // cells would not fit in memory.
    static constexpr int kLastYear = 2099;

    Object* loadingScreen = nullptr;
    Object* table = nullptr;
    Object* player = nullptr;
    std::string dayTemplate, nightTemplate;
    int slovo2 = 0;
    Object* objLast = nullptr;
    Object* sliderObj = nullptr;
    ScrollView* rect = nullptr;
    bool ano = false;
    Slider* slider = nullptr;
    std::string b;
    Object* calYear = nullptr;
    Object* prev = nullptr;
    Object* next = nullptr;
    int rok = 0;
    static constexpr double shortWait = 0.01;
    static constexpr double extraShortWait = 0.001;

    // Texts of the panel's buttons, in the language of the screen.
    Object* todayText = nullptr;
    Object* suggestText = nullptr;
    Object* loadingText = nullptr;
    Object* background = nullptr;  // the panel's, in the theme's colour
    Object* weekdays = nullptr;    // the initials over the grid's columns, Monday first
    Object* closeIcon = nullptr;
    std::string monthTemplate;  // the heading over each month's first row

  private:
    Player* game() const;
    DateTime today() const;
    void setYearLabel();
    void showPage(int year);
    void hideAll();
    // The cells, the headings and the panel in the colours of the theme now in the store.
    void followTheme();
    void headMonth(Object& cell, DateTime date, int column);
    // The page's last row (today's, or a past year's last week) is in view.
    void scrollToEnd();

    ScreenContext& ctx_;
    Object* scrollObj_ = nullptr;
    int cellsDark_ = -1;  // the theme the cells were last coloured for
};

// The previous- and next-year buttons: a press goes to the grid, which turns the page.
class YearButton : public Behaviour {
  public:
    explicit YearButton(ScreenContext& ctx) : ctx_(ctx) {}
    bool call(std::string_view operation) override;

  private:
    ScreenContext& ctx_;
    Spawner* spawner_ = nullptr;
};

}  // namespace kv
