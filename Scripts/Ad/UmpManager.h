#pragma once
// Settles the consent for advertising before the banner comes on: asks the consent service,
// shows its form while consent is required, and watches the status once a second.
#include <memory>

#include "ui/Context.h"

namespace kv {

class UmpManager : public Behaviour {
  public:
    explicit UmpManager(ScreenContext& ctx) : ctx_(ctx) {}
    void bind(Binder& layout) override;
    void Start() override;
    bool call(std::string_view operation) override;
    Object* boundObject(std::string_view field) const override;

    void OnConsentInfoUpdated(const ServiceError& error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<ConsentForm> consentForm, const ServiceError& error);
    void OnShowForm(const ServiceError& error);
    void CheckConsentStatus();
    void ShowGdpr();
    void PrivacyPolicy();
    void Agree();

  private:
    ScreenContext& ctx_;
    std::shared_ptr<ConsentForm> _consentForm;
    Object* banner = nullptr;
    // The services may answer after the screen has gone; their handlers check this first.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kv
