/*
 * Keeps a notice panel in step with the store's state. Start, each later Update and a press of the
 * button all lead to Update, which compares the state and the language with those last drawn and
 * calls show only when one differs. show picks the wording through messageFor and decides whether
 * the button is offered. TakeOver keeps the store's answer in refused_, which changes both the
 * message and the button's label.
 */
#include "Scripts/StoreNotice.h"

#include "state/Language.h"

namespace kv {

namespace {

struct Texts {
    const char* cz;
    const char* en;
};

// refused changes the text of OtherWindow alone. Saving shares the general text at the end with
// Unsaved, but show returns before it would ask for it.
Texts messageFor(StoreState s, bool refused) {
    switch (s) {
        case StoreState::Retrying:
            return {"Postup se neukládá: úložiště je plné nebo jen pro čtení. Zkouším to znovu.",
                    "Progress is not being saved: the storage is full or read-only. Trying "
                    "again."};
        case StoreState::Newer:
            return {"Postup uložila novější verze hry. Hraješ bez ukládání.",
                    "Progress was saved by a newer version of the game. Playing without "
                    "saving."};
        case StoreState::OtherWindow:
            if (refused)
                return {"Kvelmo je stále otevřené v jiném okně. Nejdřív ho zavři.",
                        "Kvelmo is still open in another window. Close it first."};
            return {"Kvelmo je otevřené v jiném okně. Co hraješ tady, se neukládá.",
                    "Kvelmo is open in another window. Nothing played here is saved."};
        case StoreState::OtherTab:
            return {"Kvelmo je otevřené v jiné kartě. Co hraješ tady, se neukládá.",
                    "Kvelmo is open in another tab. Nothing played here is saved."};
        case StoreState::Unsaved:
        case StoreState::Saving:
            break;
    }
    return {"Postup se v tomto zařízení neukládá.", "Progress is not being saved on this device."};
}

}  // namespace

void StoreNotice::bind(Binder& layout) {
    panel_ = layout.object("panel");
    message_ = layout.object("message");
    button_ = layout.object("button");
    buttonText_ = layout.object("buttonText");
}

Object* StoreNotice::boundObject(std::string_view field) const {
    if (field == "panel") return panel_;
    if (field == "message") return message_;
    if (field == "button") return button_;
    if (field == "buttonText") return buttonText_;
    return nullptr;
}

bool StoreNotice::call(std::string_view operation) {
    if (operation != "TakeOver") return false;
    TakeOver();
    return true;
}

void StoreNotice::TakeOver() {
    SettingsStore& store = ctx_.platform.store;
    const StoreState before = store.state();
    // The state may have changed since the button was drawn, so the store is asked only while
    // another window or tab is the writer.
    if (before != StoreState::OtherWindow && before != StoreState::OtherTab) return;
    refused_ = !store.takeOver();
    if (refused_) ctx_.platform.log.info("store: the other window still writes it");
    // After a refusal the state can still be OtherWindow, which Update would take as already
    // drawn; emptying shown_ forces the new wording out.
    shown_.reset();
    Update();
}

void StoreNotice::Update() {
    const StoreState state = ctx_.platform.store.state();
    const bool czech = language::playsCzech(ctx_.platform.store);
    // An empty shown_ equals no state, so the first call draws whatever the state is.
    if (shown_ == state && czech == czech_) return;
    czech_ = czech;
    shown_ = state;
    show(state);
}

void StoreNotice::show(StoreState state) {
    // A refusal is forgotten once the state leaves OtherWindow, so a later OtherWindow begins with
    // the first wording again.
    if (state != StoreState::OtherWindow) refused_ = false;
    const bool on = state != StoreState::Saving;
    if (panel_) panel_->setActive(on);
    if (!on) return;
    const Texts m = messageFor(state, refused_);
    setLabel(message_, czech_ ? m.cz : m.en);
    const bool canTakeOver = state == StoreState::OtherWindow || state == StoreState::OtherTab;
    if (button_) button_->setActive(canTakeOver);
    if (canTakeOver) {
        const bool again = state == StoreState::OtherWindow && refused_;
        setLabel(buttonText_, czech_ ? (again ? "ZKUSIT ZNOVU" : "HRÁT TADY")
                                     : (again ? "TRY AGAIN" : "PLAY HERE"));
    }
}

}  // namespace kv
