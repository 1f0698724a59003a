#pragma once
// Number formats shared by every screen that shows statistics.
#include <string>

namespace kv::format {

// Rounded to a whole number, halves away from zero, no decimal part ("F0").
std::string wholeRounded(float v);
// A float in the general format: the shortest text that reads back the same value, so a
// whole number prints without a decimal part ("12", "0.5").
std::string general(float v);
std::string general(double v);
// Win percentage of won out of played; 0 when nothing was played.
float winPercent(float won, float played);
// Seconds as a countdown "HH:MM:SS": whole seconds toward zero, the hours within a day.
std::string countdown(double seconds);

}  // namespace kv::format
