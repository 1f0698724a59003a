/*
 * Keeps one banner view at the bottom of the screen, asking the ads service for it at Start and
 * again when RequestBanner is called by name. A view that cannot be created ends the request
 * quietly, and a failed load is logged.
 */
#include "Scripts/Ad/Banner.h"

#include "Scripts/Settings.h"

namespace kv {

Banner::Banner(ScreenContext& ctx) : adUnitId(settings::adUnitId), ctx_(ctx) {}

void Banner::Start() {
    // The banner does not wait for the service to be ready: a request made early is served
    // once it is.
    ctx_.platform.ads.initialize([] {});
    RequestBanner();
}

bool Banner::call(std::string_view operation) {
    if (operation != "RequestBanner") return false;
    RequestBanner();
    return true;
}

void Banner::RequestBanner() {
    AdsService& ads = ctx_.platform.ads;
    _bannerView.reset();
    AdSize size = ads.anchoredAdaptiveSize(ctx_.platform.device.screenWidth());
    _bannerView = ads.createBanner(adUnitId, size, AdPosition::Bottom);
    if (!_bannerView) return;
    std::weak_ptr<int> alive = alive_;
    // The handler is set before load, so a failure reported during that call still finds it.
    _bannerView->onLoadFailed([this, alive](const std::string& error) {
        if (!alive.expired()) OnBannerAdLoadFailed(error);
    });
    _bannerView->load(AdRequest{});
}

void Banner::OnBannerAdLoadFailed(const std::string& error) {
    ctx_.platform.log.error("Banner view failed to load an ad with error : " + error);
}

std::optional<std::string> Banner::plainField(std::string_view field) const {
    if (field == "adUnitId") return adUnitId;
    return std::nullopt;
}

}  // namespace kv
