/*
 * Fills the statistics panel from the store each time it is opened and keeps the computed shares
 * for plainField. The constructor looks up the texts and bars by numbered names, open reads the
 * counters, writes the texts, shows the panel and sizes the bars, and close hides the panel and
 * its backdrop.
 */
#include "Scripts/StatsPanel.h"

#include "state/Counters.h"
#include "state/Format.h"
#include "state/Keys.h"

namespace kv {

StatsPanel::StatsPanel(Fields f) {
    panel_ = f.one("statPanel");
    for (std::size_t k = 0; k < 6; ++k)
        counts_[k] = f.one("text" + std::to_string(k + 1));
    played_ = f.one("played");
    winPercent_ = f.one("winPercent");
    streak_ = f.one("currentStreak");
    maxStreak_ = f.one("MaxStreak");
    for (std::size_t k = 0; k < 6; ++k)
        bars_[k] = f.one("slider0" + std::to_string(k + 1));
}

void StatsPanel::open(const SettingsStore& s, Object* backdrop,
                      std::initializer_list<Object*> covered) {
    int scores[6];
    for (std::size_t k = 0; k < 6; ++k) {
        // Arrays count from 0 but the keys from 1, so index 0 holds score 1, shown in "text1" and
        // "slider01".
        scores[k] = counters::shown(s.getInt(keys::score(static_cast<int>(k) + 1), 0));
        setText(counts_[k], std::to_string(scores[k]));
    }
    float played = counters::shown(s.getFloat(keys::playedGames, 0));
    setText(played_, format::general(played));
    winShare_ = format::winPercent(counters::shown(s.getFloat(keys::winGames, 0)), played);
    setText(winPercent_, format::wholeRounded(winShare_));
    setText(streak_, std::to_string(counters::shown(s.getInt(keys::maxScore, 0))));
    setText(maxStreak_, std::to_string(counters::shown(s.getInt(keys::maxStreak, 0))));
    setShown(panel_, true);
    setShown(backdrop, true);
    if (panel_) panel_->fire("open");
    // A total of zero draws no bar at all.
    float total = 0;
    for (int score : scores)
        total += static_cast<float>(score);
    // Each bar is a share of all counted wins: scores 1 and 3 with four zeros total 4 and give
    // 0.25 and 0.75.
    for (std::size_t k = 0; k < 6; ++k)
        if (scores[k] != 0 && total != 0) shares_[k] = static_cast<float>(scores[k]) / total;
    for (std::size_t k = 0; k < 6; ++k)
        setSliderValue(bars_[k], shares_[k]);
    // Hides the covered objects that are showing; close doesn't bring them back, so that is left
    // to the caller.
    for (Object* o : covered)
        if (isShown(o)) setShown(o, false);
}

void StatsPanel::close(Object* backdrop) {
    setShown(panel_, false);
    setShown(backdrop, false);
}

std::optional<std::string> StatsPanel::plainField(std::string_view name) const {
    // Reports the unrounded share, while the panel's text shows it as a whole number.
    if (name == "prumer") return format::general(winShare_);
    static const char* const barNames[] = {"jedna", "dva", "tri", "ctyri", "pet", "sest"};
    for (std::size_t i = 0; i < 6; ++i)
        if (name == barNames[i]) return format::general(shares_[i]);
    return std::nullopt;
}

}  // namespace kv
