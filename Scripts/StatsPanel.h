#pragma once
// The daily screen's statistics panel (OpenStats, CloseStats): every figure is read afresh from
// the store at each opening.
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "ui/Context.h"

namespace kv {

class StatsPanel {
  public:
    // The panel, its figures (text1 .. text6, played, winPercent, currentStreak, MaxStreak) and
    // its bars (slider01 .. slider06).
    explicit StatsPanel(Fields fields);

    // Over `backdrop`; the panels it would cover close.
    void open(const SettingsStore& store, Object* backdrop, std::initializer_list<Object*> covered);
    void close(Object* backdrop);
    bool shown() const { return isShown(panel_); }
    void hide() { setShown(panel_, false); }

    // prumer (the win percentage), jedna .. sest (the bars), for the driver.
    std::optional<std::string> plainField(std::string_view name) const;

  private:
    Object* panel_ = nullptr;
    std::array<Object*, 6> counts_{};
    Object* played_ = nullptr;
    Object* winPercent_ = nullptr;
    Object* streak_ = nullptr;
    Object* maxStreak_ = nullptr;
    std::array<Object*, 6> bars_{};
    float winShare_ = 0;             // prumer
    std::array<float, 6> shares_{};  // jedna .. sest
};

}  // namespace kv
