#include "Scripts/StartScript.h"

#include <limits>

#include "Scripts/Settings.h"
#include "state/Keys.h"
#include "state/Language.h"
#include "state/Screens.h"
#include "state/Utf8.h"

namespace kv {

namespace {

constexpr std::size_t kLogoLetters = 6;

}  // namespace

StartScript::StartScript(ScreenContext& ctx, Binder& b) : ctx_(ctx) {
    en = b.text("en");
    cs = b.text("cs");
    logo = bindField(b, "logo");
    text = bindField(b, "text");
    gdpr = bindField(b, "gdpr");
    logoLetters = b.objects("logoLetters", kLogoLetters);
    for (std::size_t i = 0; i < logoLetters.size(); ++i)
        keepField("logoLetters[" + std::to_string(i) + "]", logoLetters[i]);
    // The consent panel's own buttons, for the look and shape tests.
    bindField(b, "agreeButton");
    bindField(b, "privacyButton");

    publish("Agree", [this] { Agree(); });
    publish("PrivacyPolicy", [this] { PrivacyPolicy(); });
}

void StartScript::Start() {
    SettingsStore& s = store();
    // The one-time clean slate of Slovak devices is kept as bookkeeping only: it was meant for
    // a layout of the store that this game never wrote, so on a Slovak device it could only
    // have wiped real results and streaks. Nothing is deleted.
    s.setInt(keys::slovakfix, 1);
    // A hand-edited count at the top of the range stays there rather than overflowing.
    const int opened = s.getInt(keys::openApp, 0);
    s.setInt(keys::openApp, opened < std::numeric_limits<int>::max() ? opened + 1 : opened);
    s.setInt(keys::load, 0);
    // Players from before this screen existed keep English on a device in another language;
    // the flag below makes it a check of the first run only.
    if (s.getFloat(keys::playedGames, 0.0f) >= 2.0f && s.getInt(keys::firstLang01, 0) == 0)
        s.setInt(keys::oldYes, 1);
    s.setInt(keys::firstLang01, 1);
    ctx_.scheduler.start(Wait());
}

Routine StartScript::Wait() {
    SettingsStore& s = store();
    // A language the player picked with the daily screen's buttons outlives every launch.
    const bool chosen = s.getInt(keys::vlastni, 0) == 1;
    // English only for players marked above, on a device in neither Czech nor Slovak.
    const bool czech = chosen ? language::playsCzech(s)
                              : language::czechOrSlovak(ctx_.platform.device.language()) ||
                                    s.getInt(keys::oldYes, 0) != 1;

    setText(text, czech ? "Slovník se načítá" : "Loading dictionary");
    setSprite(logo, czech ? cs : en);
    const auto letters = utf8::chars(czech ? "KVELMO" : "TILVEX");
    for (std::size_t i = 0; i < logoLetters.size() && i < letters.size(); ++i)
        setLabel(logoLetters[i], letters[i]);
    if (!chosen) s.setText(keys::jazyk, czech ? language::czech : language::english);

    co_await WaitSeconds{0.1};

    // One daily screen serves both languages: it loads the lists of the stored "jazyk" itself.
    ctx_.platform.log.info("start: handing over in " + s.getText(keys::jazyk, language::english));
    ctx_.platform.navigator.loadScreen(screens::daily);
}

void StartScript::Agree() {
    if (gdpr) gdpr->setActive(false);
    ctx_.scheduler.start(Wait());
}

void StartScript::PrivacyPolicy() {
    ctx_.platform.browser.open(settings::privacyPolicyUrl);
}

std::optional<std::string> StartScript::plainField(std::string_view name) const {
    if (name == "en") return en;
    if (name == "cs") return cs;
    return std::nullopt;
}

}  // namespace kv
