#pragma once
// Local notifications: channels, notifications scheduled for a time, and withdrawing all of
// the app's own, waiting or on display. Nothing comes back: a platform that refuses stays
// silent towards the game.
#include <string>
#include <string_view>

#include "platform/Clock.h"

namespace kv {

// Ordered as the platforms order them; Low is the level below Default.
enum class Importance { None, Min, Low, Default, High };

struct NotificationChannel {
    std::string id;
    std::string name;         // shown in the system's settings
    std::string description;  // likewise
    Importance importance = Importance::Default;
};

struct LocalNotification {
    std::string title;
    std::string text;
    std::string largeIcon;  // a resource name of the app: "icon_cz", "icon_en"
    DateTime fireTime;      // local time
};

class Notifications {
  public:
    virtual ~Notifications() = default;
    virtual void registerChannel(const NotificationChannel& channel) = 0;
    virtual void cancelAll() = 0;
    virtual void schedule(const LocalNotification& notification, std::string_view channelId) = 0;
};

}  // namespace kv
