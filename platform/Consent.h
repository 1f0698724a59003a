#pragma once
// The consent service for advertising: whether the user must be asked, and the form that
// asks. Completion handlers run on the frame thread; an empty error means success.
#include <functional>
#include <memory>
#include <string>

namespace kv {

// Declined is ours: the player answered no, so no banner shows, and may answer again.
enum class ConsentStatus { Unknown, NotRequired, Required, Obtained, Declined };

struct ConsentRequest {
    bool underAgeOfConsent = false;
};

using ServiceError = std::string;  // the error's text; empty: none
using ServiceDone = std::function<void(const ServiceError& error)>;

class ConsentForm {
  public:
    virtual ~ConsentForm() = default;
    // `dismissed` runs once the user has answered or closed the form.
    virtual void show(ServiceDone dismissed) = 0;
};

class ConsentService {
  public:
    virtual ~ConsentService() = default;
    virtual void update(const ConsentRequest& request, ServiceDone done) = 0;
    virtual bool formAvailable() const = 0;
    virtual void loadForm(
        std::function<void(std::shared_ptr<ConsentForm> form, const ServiceError& error)> done) = 0;
    virtual ConsentStatus status() const = 0;
    // Whether the player can change a given answer in the game (the menu shows the entry).
    virtual bool privacyOptionsRequired() const { return false; }
    // Asks again, whatever was answered; `done` runs once the player has answered or closed it.
    virtual void showPrivacyOptionsForm(ServiceDone done) {
        if (done) done("no privacy options here");
    }
};

// As the log and the driver spell them.
inline const char* consentStatusName(ConsentStatus s) {
    switch (s) {
        case ConsentStatus::NotRequired:
            return "not-required";
        case ConsentStatus::Required:
            return "required";
        case ConsentStatus::Obtained:
            return "obtained";
        case ConsentStatus::Declined:
            return "declined";
        case ConsentStatus::Unknown:
            break;
    }
    return "unknown";
}

}  // namespace kv
