#pragma once

namespace kv {

class Random {
  public:
    virtual ~Random() = default;
    // Uniform in [minInclusive, maxExclusive).
    virtual int range(int minInclusive, int maxExclusive) = 0;
};

}  // namespace kv
