#pragma once
#include <string>

namespace kv {

class Device {
  public:
    virtual ~Device() = default;
    // System language as a two-letter code: "cs", "sk", "en", "de", ...
    virtual std::string language() const = 0;
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    virtual void setTargetFrameRate(int fps) = 0;
    virtual void setKeepAwake(bool on) = 0;
    // The back key (Escape on desktop) was pressed during this frame.
    virtual bool backKeyPressed() const = 0;
    virtual void quit() = 0;
    // Decimal separator of the current culture ("." or ",").
    virtual std::string decimalSeparator() const = 0;
};

}  // namespace kv
