#pragma once
// The corrections of Czech days whose word changed after they could be played (Oprava,
// OpravaVaska, OpravaSypat, OpravaUkryt): each runs once, under its own flag, and clears the
// day so that it can be played again.
#include <string_view>

namespace kv {
class SettingsStore;
}

namespace kv::repairs {

// Unless `flag` is set: the Czech day's rows and result go, a loss it counted is taken back
// when `takeBackLoss`, and the flag is set. True when the day had been played.
bool clearDay(SettingsStore& store, std::string_view flag, int day, bool takeBackLoss);

}  // namespace kv::repairs
