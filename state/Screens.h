#pragma once
// The app's screen list: what each number loads. The menu keeps 0, the number the on-screen
// keys hand their presses to the menu under.
namespace kv::screens {

inline constexpr int menu = 0;       // Menu
inline constexpr int daily = 1;      // Player, both languages
inline constexpr int challenge = 2;  // PlayerWithCode
inline constexpr int start = 3;      // StartScript, where the app opens

}  // namespace kv::screens
