#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace kv {

// A text resource that is missing or unreadable: the game cannot run without it.
struct ResourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Resources {
  public:
    virtual ~Resources() = default;
    // The whole resource, exactly as shipped. Throws ResourceError naming the file.
    virtual std::string readText(std::string_view name) const = 0;
};

}  // namespace kv
