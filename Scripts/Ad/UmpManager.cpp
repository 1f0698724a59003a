/*
 * Runs the advertising consent flow as two independent strands started together. One is a chain of
 * service callbacks: update the consent information, load a form, show it while consent is
 * required, then load again once it closes. The other is a timed check that reads the service's
 * status and finally switches the banner on. They meet only in that status, so an error that ends
 * the chain leaves the check running.
 */
#include "Scripts/Ad/UmpManager.h"

#include "Scripts/Settings.h"
#include "state/Keys.h"

namespace kv {

namespace {
constexpr double kWatchPeriod = 1.0;
}

void UmpManager::bind(Binder& layout) {
    banner = layout.object("banner");
}

Object* UmpManager::boundObject(std::string_view field) const {
    return field == "banner" ? banner : nullptr;
}

bool UmpManager::call(std::string_view op) {
    if (op == "CheckConsentStatus")
        CheckConsentStatus();
    else if (op == "LoadConsentForm")
        LoadConsentForm();
    else if (op == "ShowGdpr")
        ShowGdpr();
    else if (op == "PrivacyPolicy")
        PrivacyPolicy();
    else if (op == "Agree")
        Agree();
    else
        return false;
    return true;
}

void UmpManager::Start() {
    ConsentRequest request;
    request.underAgeOfConsent = false;
    // The handler takes a weak copy: a shared one would keep the count above zero, and expired()
    // would never turn true.
    std::weak_ptr<int> alive = alive_;
    ctx_.platform.consent.update(request, [this, alive](const ServiceError& error) {
        if (!alive.expired()) OnConsentInfoUpdated(error);
    });
    // The watch runs on its own, whatever the service answers.
    ctx_.scheduler.invoke("CheckConsentStatus", kWatchPeriod);
}

void UmpManager::OnConsentInfoUpdated(const ServiceError& error) {
    if (!error.empty()) return ctx_.platform.log.error(error);
    if (ctx_.platform.consent.formAvailable()) LoadConsentForm();
}

void UmpManager::LoadConsentForm() {
    std::weak_ptr<int> alive = alive_;
    ctx_.platform.consent.loadForm(
        [this, alive](std::shared_ptr<ConsentForm> form, const ServiceError& error) {
            if (!alive.expired()) OnLoadConsentForm(std::move(form), error);
        });
}

void UmpManager::OnLoadConsentForm(std::shared_ptr<ConsentForm> consentForm,
                                   const ServiceError& error) {
    if (!error.empty()) return ctx_.platform.log.error(error);
    // Stored before it is shown, so the form has an owner while it is up; the next load replaces
    // it.
    _consentForm = std::move(consentForm);
    // With no form, or a status other than Required, the chain ends here. This is what stops the
    // reload in OnShowForm from showing forms for ever.
    if (!_consentForm || ctx_.platform.consent.status() != ConsentStatus::Required) return;
    std::weak_ptr<int> alive = alive_;
    _consentForm->show([this, alive](const ServiceError& e) {
        if (!alive.expired()) OnShowForm(e);
    });
}

void UmpManager::OnShowForm(const ServiceError& error) {
    if (!error.empty()) return ctx_.platform.log.error(error);
    // A fresh form stays ready; it shows only while consent is still required.
    LoadConsentForm();
}

void UmpManager::CheckConsentStatus() {
    ConsentStatus status = ctx_.platform.consent.status();
    ctx_.platform.log.info(consentStatusName(status));
    ctx_.platform.log.info("CheckConsent");
    // While consent is still required the check books itself again one second on, so it repeats
    // until the status changes.
    if (status == ConsentStatus::Required) {
        ctx_.scheduler.invoke("CheckConsentStatus", kWatchPeriod);
        return;
    }
    // A player who declined sees no banner; agreeing later in the menu checks again.
    if (status == ConsentStatus::Declined) return;
    // Any status besides Required and Declined gets this far.
    if (banner) banner->setActive(true);
}

void UmpManager::ShowGdpr() {
    // Read for the record only: the flag has no say in the consent flow.
    (void)ctx_.platform.store.getInt(keys::gdpr, 0);
}

void UmpManager::PrivacyPolicy() {
    ctx_.platform.browser.open(settings::privacyPolicyUrl);
}

void UmpManager::Agree() {
    ctx_.platform.store.setInt(keys::gdpr, 1);
}

}  // namespace kv
