// The statistics panel: every figure read afresh from the store at each opening.
#include "Scripts/Player.h"
#include "state/Counters.h"
#include "state/Format.h"
#include "state/Keys.h"

namespace kv {

// A figure missing from the store counts as 0. Each score passes through counters::shown before it
// is kept, so the printed number and the bar below come from the same value.
void Player::OpenStats() {
    SettingsStore& s = store();
    int scores[6];
    for (int k = 0; k < 6; ++k) {
        scores[k] = counters::shown(s.getInt(keys::score(k + 1), 0));
        setText(field("text" + std::to_string(k + 1)), std::to_string(scores[k]));
    }
    float played = counters::shown(s.getFloat(keys::playedGames, 0));
    setText(field("played"), format::general(played));
    // The played figure goes in already filtered, so the percentage rests on the same number that
    // was just printed.
    prumer = format::winPercent(counters::shown(s.getFloat(keys::winGames, 0)), played);
    setText(field("winPercent"), format::wholeRounded(prumer));
    setText(field("currentStreak"), std::to_string(counters::shown(s.getInt(keys::maxScore, 0))));
    setText(field("MaxStreak"), std::to_string(counters::shown(s.getInt(keys::maxStreak, 0))));
    setShown(statPanel, true);
    setShown(GameOverPanelBack, true);
    statPanel->fire("open");
    // A total of zero draws no bar at all.
    float total = 0;
    // The bars are shares of the six row counts added up, not of the games played. Counts of 1, 0,
    // 2, 1, 0, 0 give a total of 4, so the third bar is 2 / 4 = 0.5.
    for (int k = 0; k < 6; ++k)
        total += static_cast<float>(scores[k]);
    for (std::size_t k = 0; k < 6; ++k)
        if (scores[k] != 0 && total != 0) bars[k] = static_cast<float>(scores[k]) / total;
    for (std::size_t k = 0; k < 6; ++k)
        setSliderValue(sliders[k], bars[k]);
    if (isShown(calendar)) setShown(calendar, false);
    if (isShown(menuPanel)) setShown(menuPanel, false);
}

void Player::CloseStats() {
    setShown(statPanel, false);
    setShown(GameOverPanelBack, false);
}

}  // namespace kv
