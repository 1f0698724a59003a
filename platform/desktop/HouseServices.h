#pragma once
// The desktop's consent and ads: our own consent form, answered once and kept in the settings
// store, and a house-ads service that serves our own banner. No ad network is reached.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/Ads.h"
#include "platform/Consent.h"
#include "platform/Store.h"
#include "platform/desktop/Png.h"
#include "state/Keys.h"

namespace kv {

class StoredConsent : public ConsentService {
  public:
    explicit StoredConsent(SettingsStore& store) : store_(store) {}

    void update(const ConsentRequest&, ServiceDone done) override { done({}); }
    bool formAvailable() const override { return true; }
    void loadForm(
        std::function<void(std::shared_ptr<ConsentForm>, const ServiceError&)> done) override {
        done(std::make_shared<Form>(*this), {});
    }
    // Required until the form has been answered; any other stored value asks again.
    ConsentStatus status() const override {
        switch (store_.getInt(keys::adsConsent, 0)) {
            case 1:
                return ConsentStatus::Obtained;
            case 2:
                return ConsentStatus::Declined;
            default:
                return ConsentStatus::Required;
        }
    }
    bool declined() const { return status() == ConsentStatus::Declined; }
    bool privacyOptionsRequired() const override {
        return status() == ConsentStatus::Obtained || declined();
    }
    void showPrivacyOptionsForm(ServiceDone done) override { dismissed_ = std::move(done); }

    // The window draws the form while this holds, and reports the player's answer.
    bool formShown() const { return static_cast<bool>(dismissed_); }
    void answer(bool agree) {
        if (!dismissed_) return;
        store_.setInt(keys::adsConsent, agree ? 1 : 2);
        std::exchange(dismissed_, {})({});
    }

  private:
    struct Form : ConsentForm {
        explicit Form(StoredConsent& c) : consent(c) {}
        void show(ServiceDone dismissed) override { consent.dismissed_ = std::move(dismissed); }
        StoredConsent& consent;
    };
    SettingsStore& store_;
    ServiceDone dismissed_;
};

// One banner at a time, an invitation to challenge a friend with our icon beside it. Its
// image is read when the banner loads: a missing or broken one fails the load.
class HouseAds : public AdsService {
  public:
    explicit HouseAds(std::string imagePath) : imagePath_(std::move(imagePath)) {}

    void initialize(std::function<void()> done) override {
        if (done) done();
    }
    // An anchored banner keeps a strip's proportions, within 50 to 90 of a phone's points.
    AdSize anchoredAdaptiveSize(int width) override {
        int h = width * 50 / 320;
        return {width, h < 50 ? 50 : (h > 150 ? 150 : h)};
    }
    std::unique_ptr<BannerView> createBanner(std::string_view, AdSize size,
                                             AdPosition position) override {
        auto v = std::make_unique<View>(*this);
        current_ = v.get();
        size_ = size;
        position_ = position;
        loaded_ = false;
        return v;
    }

    // What the window draws: the loaded banner's picture, or nothing.
    const PixelImage* shown() const { return current_ && loaded_ ? &image_ : nullptr; }
    AdPosition position() const { return position_; }

  private:
    struct View : BannerView {
        explicit View(HouseAds& a) : ads(a) {}
        ~View() override {
            if (ads.current_ == this) ads.current_ = nullptr;
        }
        void onLoadFailed(std::function<void(const std::string&)> h) override {
            failed = std::move(h);
        }
        void load(const AdRequest&) override {
            if (ads.current_ != this) return;
            std::string why;
            ads.loaded_ = readPng(ads.imagePath_, ads.image_, why);
            if (!ads.loaded_ && failed) failed(why);
        }
        HouseAds& ads;
        std::function<void(const std::string&)> failed;
    };
    std::string imagePath_;
    PixelImage image_;
    View* current_ = nullptr;
    bool loaded_ = false;
    AdSize size_;
    AdPosition position_ = AdPosition::Bottom;
};

}  // namespace kv
