/*
 * Compares a name with a fixed chain of strings and builds a new object of the matching class,
 * which the caller then owns; controllers and scripts have separate chains, and a name found in
 * one is unknown to the other.
 */
#include "app/Registry.h"

#include "Scripts/Ad/Banner.h"
#include "Scripts/Ad/UmpManager.h"
#include "Scripts/Calendar.h"
#include "Scripts/Keyboard.h"
#include "Scripts/Menu.h"
#include "Scripts/Notification.h"
#include "Scripts/Player.h"
#include "Scripts/PlayerWithCode.h"
#include "Scripts/Spawner.h"
#include "Scripts/StartScript.h"
#include "Scripts/Stats.h"
#include "Scripts/StoreNotice.h"

namespace kv {

std::unique_ptr<Controller> makeController(std::string_view name, ScreenContext& ctx,
                                           Binder& layout) {
    // The whole name must match, case included, so "PlayerWithCode" fails here and goes on to the
    // next test.
    if (name == "Player") return std::make_unique<Player>(ctx, layout);
    if (name == "PlayerWithCode") return std::make_unique<PlayerWithCode>(ctx, layout);
    if (name == "Menu") return std::make_unique<Menu>(ctx, layout);
    if (name == "StartScript") return std::make_unique<StartScript>(ctx, layout);
    // An empty or unlisted name ends as null, not an exception, so check the result before using
    // it.
    return nullptr;
}

// Scripts are built from the context alone, without a binder; a new class needs its own line here,
// or its name yields null.
std::unique_ptr<Behaviour> makeScript(std::string_view name, ScreenContext& ctx) {
    if (name == "Keyboard") return std::make_unique<Keyboard>(ctx);
    if (name == "Stats") return std::make_unique<Stats>(ctx);
    if (name == "Spawner") return std::make_unique<Spawner>(ctx);
    if (name == "Calendar") return std::make_unique<Calendar>(ctx);
    if (name == "YearButton") return std::make_unique<YearButton>(ctx);
    if (name == "Notification") return std::make_unique<Notification>(ctx);
    if (name == "UmpManager") return std::make_unique<UmpManager>(ctx);
    if (name == "Banner") return std::make_unique<Banner>(ctx);
    if (name == "StoreNotice") return std::make_unique<StoreNotice>(ctx);
    return nullptr;
}

}  // namespace kv
