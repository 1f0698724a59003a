#pragma once
// The panels over the daily board and the backdrop behind them (GameOverPanelBack): the help
// (helpPanel), the menu (menuPanel), the statistics, the archive calendar (Calendar, behind a
// short loading screen), the rating card (StarPanel), the end panel (GameOverPanel) and the
// notices of corrected days (VaskaFix, SypkaFix). Opening one closes those it would cover.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Scripts/StatsPanel.h"
#include "ui/Context.h"

namespace kv {

class Panels {
  public:
    explicit Panels(Fields fields);

    // The help's examples take the stored palette's colours.
    void openHelp(const SettingsStore& store);
    void closeHelp();
    void openMenu();
    void closeMenu();
    void openStats(const SettingsStore& store);
    void closeStats();
    Routine openCalendar();
    Routine closeCalendar();
    void openRate();
    void closeRate();
    // Ohodnotit1 .. Ohodnotit5: the chosen stars show through and the rating button wakes.
    void rate(int stars);
    // Four stars or more: RateApp sends the player to the store's page.
    bool ratedWell() const { return ratedWell_; }

    void showEnd();
    void closeEnd();
    bool endShown() const { return isShown(end_); }
    void showCorrectedDays() { setShown(laterFix_, true); }
    void closeFirstFix() { setShown(firstFix_, false); }  // VaskaClosePanel
    void closeLaterFix() { setShown(laterFix_, false); }  // SypkaClosePanel
    // A card still to be seen through before the screen may move on: the end panel, the
    // rating card or a notice.
    bool cardShown() const;

    // rate, and the statistics' figures, for the driver.
    std::optional<std::string> plainField(std::string_view name) const;

  private:
    StatsPanel stats_;
    Object* backdrop_ = nullptr;  // GameOverPanelBack
    Object* end_ = nullptr;       // GameOverPanel
    Object* firstFix_ = nullptr;  // VaskaFix
    Object* laterFix_ = nullptr;  // SypkaFix
    Object* help_ = nullptr;
    Object* correctExample_ = nullptr;  // help1
    Object* presentExample_ = nullptr;  // help2
    Object* menu_ = nullptr;
    Object* calendar_ = nullptr;
    Object* rating_ = nullptr;  // StarPanel
    Object* rateButton_ = nullptr;
    Object* loading_ = nullptr;            // loadingScreen
    std::array<Object*, 5> starCovers_{};  // StarIm1 .. StarIm5
    bool ratedWell_ = false;
};

}  // namespace kv
