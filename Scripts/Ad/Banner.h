#pragma once
// The bottom banner. Off in the layout; switched on (its object shown) once consent is
// settled, it starts the ads service and requests the banner.
#include <memory>
#include <string>

#include "ui/Context.h"

namespace kv {

class Banner : public Behaviour {
  public:
    explicit Banner(ScreenContext& ctx);
    void Start() override;
    bool call(std::string_view operation) override;
    std::optional<std::string> plainField(std::string_view field) const override;

    void RequestBanner();
    void OnBannerAdLoadFailed(const std::string& error);

    std::string adUnitId;

  private:
    ScreenContext& ctx_;
    std::unique_ptr<BannerView> _bannerView;
    // Handlers held by the ads service find out whether this banner is still there.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kv
