/*
 * Interface for a log that takes single lines, as information or errors.
 */
#pragma once
#include <string_view>

namespace kv {

class Log {
  public:
    virtual ~Log() = default;
    virtual void info(std::string_view line) = 0;
    virtual void error(std::string_view line) = 0;
};

}  // namespace kv
