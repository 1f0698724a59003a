#pragma once
// Desktop implementations of the platform kinds: the device behind an SDL window, the local
// clock, a log on standard error. Sharing and the browser are in SharePanel.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Share.h"

struct SDL_Window;
union SDL_Event;

namespace kv {

// The two-letter language of a locale name such as "cs_CZ.UTF-8"; "en" for "C", "POSIX" and
// names without one.
std::string languageOfLocale(std::string_view locale);
// The language the environment asks for: LC_ALL, then LC_MESSAGES, then LANG.
std::string environmentLanguage();
// A typed character as the name of its key: letters in capitals (Czech letters included).
std::string keyNameOf(std::string_view character);

// What an event of the keyboard asks of the game: keys by the front end's names, or the back
// key. Letters come as typed text (so that a layout's own letters and dead keys work); the
// keys that type nothing come as key presses.
struct KeyPress {
    bool back = false;
    std::string name;  // when not back
    bool operator==(const KeyPress&) const = default;
};
std::vector<KeyPress> keyPressesOf(const SDL_Event& e);

class SdlDevice : public Device {
  public:
    // Without a window yet the screen has no size; the window is given when it opens.
    explicit SdlDevice(SDL_Window* window = nullptr);
    void setWindow(SDL_Window* window) { window_ = window; }
    std::string language() const override { return language_; }
    int screenWidth() const override;
    int screenHeight() const override;
    void setTargetFrameRate(int fps) override { frameRate_ = fps; }
    void setKeepAwake(bool on) override;
    bool backKeyPressed() const override { return back_; }
    void quit() override { quit_ = true; }
    std::string decimalSeparator() const override { return separator_; }

    void setBack(bool on) { back_ = on; }
    bool quitRequested() const { return quit_; }
    int frameRate() const { return frameRate_; }

  private:
    SDL_Window* window_;
    std::string language_;
    std::string separator_;
    int frameRate_ = 60;
    bool back_ = false;
    bool quit_ = false;
};

class RealClock : public Clock {
  public:
    DateTime now() const override;
};

// Errors always; the game's plain debug lines only when asked for (KVELMO_DEBUG set).
class StreamLog : public Log {
  public:
    StreamLog(std::ostream& out, bool verbose) : out_(out), verbose_(verbose) {}
    void info(std::string_view line) override;
    void error(std::string_view line) override;

  private:
    std::ostream& out_;
    bool verbose_;
};

}  // namespace kv
