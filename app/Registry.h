#pragma once
// Controllers and scripts by the names that layouts use.
#include <memory>
#include <string_view>

#include "ui/Context.h"

namespace kv {

std::unique_ptr<Controller> makeController(std::string_view name, ScreenContext& ctx,
                                           Binder& layout);
std::unique_ptr<Behaviour> makeScript(std::string_view name, ScreenContext& ctx);

}  // namespace kv
