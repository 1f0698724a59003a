#pragma once
// The ads service: one adaptive banner along a screen edge. The game reads nothing back but a
// failed load; a loaded banner shows itself.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kv {

struct AdSize {
    int width = 0, height = 0;  // pixels
};

enum class AdPosition { Top, Bottom };

struct AdRequest {};  // the default request: no keywords, no extras

class BannerView {
  public:
    // Destroying the view takes the banner off the screen.
    virtual ~BannerView() = default;
    virtual void onLoadFailed(std::function<void(const std::string& error)> handler) = 0;
    virtual void load(const AdRequest& request) = 0;
};

class AdsService {
  public:
    virtual ~AdsService() = default;
    virtual void initialize(std::function<void()> done) = 0;
    // For the current orientation, anchored to an edge, `width` pixels wide.
    virtual AdSize anchoredAdaptiveSize(int width) = 0;
    virtual std::unique_ptr<BannerView> createBanner(std::string_view adUnitId, AdSize size,
                                                     AdPosition position) = 0;
};

}  // namespace kv
