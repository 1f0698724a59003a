/*
 * Platform services that run with no window, system clock or real device. The program reaches them
 * through the Clock, Device, Log, Random and sharing interfaces, while the driver uses the extra
 * members of the concrete classes to feed input in and read results out. Requests such as quitting
 * or opening an address only change a member that can be read back later.
 */
#pragma once
// Headless implementations: virtual clock, a device whose properties the driver sets, a log
// kept for the driver to read, and a seeded random source.
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Share.h"

namespace kv {

// Local time that runs on with the app's virtual seconds.
class VirtualClock : public Clock {
  public:
    explicit VirtualClock(const double& elapsed) : elapsed_(elapsed) {}
    void set(const DateTime& t) {
        base_ = t;
        // Time elapsed before this call is not counted: set at 10 s and read at 15 s gives t plus
        // 5 seconds.
        setAt_ = elapsed_;
    }
    DateTime now() const override {
        // The small addition keeps a sum of frame times that lands just under a whole second from
        // being cut down: 2.9999999 counts as 3, not 2.
        return base_.addSeconds(static_cast<long long>(elapsed_ - setAt_ + 1e-6));
    }

  private:
    const double& elapsed_;
    DateTime base_{2022, 1, 1, 12, 0, 0};
    double setAt_ = 0;
};

class HeadlessDevice : public Device {
  public:
    std::string language() const override { return language_; }
    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }
    void setTargetFrameRate(int fps) override { frameRate_ = fps; }
    void setKeepAwake(bool on) override { keepAwake_ = on; }
    bool backKeyPressed() const override { return back_; }
    void quit() override { quit_ = true; }
    std::string decimalSeparator() const override { return separator_; }

    void setLanguage(std::string l) { language_ = std::move(l); }
    void setSize(int w, int h) {
        width_ = w;
        height_ = h;
    }
    void setSeparator(std::string s) { separator_ = std::move(s); }
    void setBack(bool on) { back_ = on; }
    bool quitRequested() const { return quit_; }
    int frameRate() const { return frameRate_; }
    bool keepAwake() const { return keepAwake_; }

  private:
    std::string language_ = "en";
    int width_ = 1080, height_ = 1920;
    int frameRate_ = 0;
    bool keepAwake_ = false;
    bool back_ = false;
    bool quit_ = false;
    std::string separator_ = ".";
};

class BufferLog : public Log {
  public:
    void info(std::string_view line) override { lines_.emplace_back(line); }
    void error(std::string_view line) override { lines_.push_back("error: " + std::string(line)); }
    // Hands over the lines and leaves the buffer empty, so a line is returned by one call only.
    std::vector<std::string> take() { return std::exchange(lines_, {}); }

  private:
    std::vector<std::string> lines_;
};

// Remembers the last text shared or copied and the last address opened.
class RecordingShare : public ShareSheet, public Browser {
  public:
    void shareText(std::string_view text) override { shared = std::string(text); }
    void copyToClipboard(std::string_view text) override { clipboard = std::string(text); }
    void open(std::string_view address) override { opened = std::string(address); }
    std::string shared = "none", clipboard = "none", opened = "none";
};

class SeededRandom : public Random {
  public:
    explicit SeededRandom(unsigned seed) : gen_(seed) {}
    int range(int lo, int hi) override {
        // hi itself is left out: range(0, 3) gives 0, 1 or 2. An empty or reversed range returns
        // lo without advancing the generator.
        if (hi <= lo) return lo;
        return std::uniform_int_distribution<int>(lo, hi - 1)(gen_);
    }

  private:
    std::mt19937 gen_;
};

}  // namespace kv
