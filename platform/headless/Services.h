/*
 * Each request is written to public fields that a driver can read back, and most results are
 * delivered by running the caller's callback inside the same call. Consent forms are the
 * exception: showing one stores its dismissal callback, which waits until answer() runs it. The
 * ads side follows a single current banner, whose creation, load and destruction move the shared
 * state. Views and forms refer back to the service that made them, so it must outlive them.
 */
#pragma once
// Headless notifications, consent and ads: they record what the game asked for and answer
// as the driver or a test tells them to.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Ads.h"
#include "platform/Consent.h"
#include "platform/Notifications.h"

namespace kv {

class RecordingNotifications : public Notifications {
  public:
    struct Scheduled {
        std::string channel;
        LocalNotification notification;
    };

    void registerChannel(const NotificationChannel& c) override {
        // Registering an id again updates it, as the platforms do.
        auto it = std::find_if(channels.begin(), channels.end(),
                               [&](const NotificationChannel& k) { return k.id == c.id; });
        if (it == channels.end())
            channels.push_back(c);
        else
            *it = c;
    }
    void cancelAll() override { scheduled.clear(); }
    // The id is not checked against the registered channels, and scheduling the same notification
    // twice leaves two entries.
    void schedule(const LocalNotification& n, std::string_view channelId) override {
        scheduled.push_back({std::string(channelId), n});
    }

    std::vector<NotificationChannel> channels;
    std::vector<Scheduled> scheduled;
};

// Answers at once; the status is whatever was set last, and a set error spoils only the next
// update or form load.
class FakeConsent : public ConsentService {
  public:
    void update(const ConsentRequest& request, ServiceDone done) override {
        lastRequest = request;
        ++updates;
        // The error is taken out before the callback runs, so an update started from inside it
        // succeeds.
        done(std::exchange(updateError, {}));
    }
    bool formAvailable() const override {
        return status_ == ConsentStatus::Required || status_ == ConsentStatus::Obtained;
    }
    void loadForm(
        std::function<void(std::shared_ptr<ConsentForm>, const ServiceError&)> done) override {
        ++formLoads;
        if (!formError.empty()) return done(nullptr, std::exchange(formError, {}));
        done(std::make_shared<Form>(*this), {});
    }
    ConsentStatus status() const override { return status_; }

    // After answer(false) this is true while formAvailable() is false; after answer(true) both are
    // true.
    bool privacyOptionsRequired() const override {
        return status_ == ConsentStatus::Obtained || status_ == ConsentStatus::Declined;
    }
    // Shares its slot with Form::show, so answer() ends either form; showing a second one drops
    // the first callback without running it.
    void showPrivacyOptionsForm(ServiceDone done) override { dismissed_ = std::move(done); }

    void setStatus(ConsentStatus s) { status_ = s; }
    bool formShown() const { return static_cast<bool>(dismissed_); }
    // The user answers the form on show: consent is obtained (or declined) and the form goes.
    bool answer(bool agree) {
        if (!dismissed_) return false;
        status_ = agree ? ConsentStatus::Obtained : ConsentStatus::Declined;
        // The slot is emptied before the call, so the callback already sees no form on show and
        // can open another without losing it. The new status is set by then too.
        std::exchange(dismissed_, {})({});
        return true;
    }

    ServiceError updateError, formError;
    ConsentRequest lastRequest;
    int updates = 0, formLoads = 0;

  private:
    struct Form : ConsentForm {
        explicit Form(FakeConsent& c) : consent(c) {}
        void show(ServiceDone dismissed) override { consent.dismissed_ = std::move(dismissed); }
        FakeConsent& consent;
    };
    ConsentStatus status_ = ConsentStatus::Unknown;
    ServiceDone dismissed_;
};

// A banner loads at once unless an error was set for the next load.
class FakeAds : public AdsService {
  public:
    enum class State { Off, Requested, Loaded };

    void initialize(std::function<void()> done) override {
        ++initializations;
        if (done) done();
    }
    AdSize anchoredAdaptiveSize(int width) override { return {width, 50}; }
    std::unique_ptr<BannerView> createBanner(std::string_view adUnitId, AdSize size,
                                             AdPosition position) override {
        lastUnit = std::string(adUnitId);
        lastSize = size;
        lastPosition = position;
        ++banners;
        auto v = std::make_unique<View>(*this);
        // A view that is still alive but replaced here becomes inert: its load() and its
        // destructor no longer touch the state.
        current_ = v.get();
        state_ = State::Requested;
        return v;
    }
    State state() const { return state_; }

    std::string nextError;
    std::string lastUnit;
    AdSize lastSize;
    AdPosition lastPosition = AdPosition::Top;
    int initializations = 0, banners = 0;

  private:
    struct View : BannerView {
        explicit View(FakeAds& a) : ads(a) {}
        ~View() override {
            // When a caller assigns a new banner over the old one, the old view is destroyed after
            // the new one was created; without this test it would turn the new banner's state off.
            if (ads.current_ == this) {
                ads.current_ = nullptr;
                ads.state_ = State::Off;
            }
        }
        void onLoadFailed(std::function<void(const std::string&)> h) override {
            failed = std::move(h);
        }
        void load(const AdRequest&) override {
            if (ads.current_ != this) return;
            if (ads.nextError.empty()) {
                ads.state_ = State::Loaded;
                return;
            }
            std::string error = std::exchange(ads.nextError, {});
            // A failed load leaves the state at Requested, and with the error used up, loading
            // again reaches Loaded.
            if (failed) failed(error);
        }
        FakeAds& ads;
        std::function<void(const std::string&)> failed;
    };
    // Not owned: the caller holds the view, and its destructor clears this pointer.
    View* current_ = nullptr;
    State state_ = State::Off;
};

}  // namespace kv
