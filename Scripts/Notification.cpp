/*
 * Registers the channel, clears old notifications and schedules a reminder worded for the device's
 * language. The order matters: clearing after scheduling would withdraw the new reminder too.
 */
#include "Scripts/Notification.h"

#include "state/Language.h"

namespace kv {

namespace {

constexpr const char* kChannel = "channel_id";
// In seconds, as addSeconds takes it: 48 * 3600 = 172800.
constexpr long long kAhead = 48LL * 60 * 60;

}  // namespace

void Notification::Start() {
    Platform& p = ctx_.platform;
    p.notifications.registerChannel(
        {kChannel, "Default Channel", "Reminder notifications", Importance::Low});
    p.notifications.cancelAll();
    LocalNotification n;
    // The reminder follows the phone, not the game's language.
    if (language::czechOrSlovak(p.device.language())) {
        n.title = "Nové slovo je tady";
        n.text = "Stovky hráčů uhodly dnešní slovo, jsi mezi nimi?";
        n.largeIcon = "icon_cz";
    } else {
        n.title = "New WORD is ready";
        n.text = "Thousands of people have found out today's word, what about you?";
        n.largeIcon = "icon_en";
    }
    n.fireTime = p.clock.now().addSeconds(kAhead);
    p.notifications.schedule(n, kChannel);
}

}  // namespace kv
