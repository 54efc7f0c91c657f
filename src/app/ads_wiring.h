// The desktop's ad agent: the simulated agent with the authored settings, its screens built in
// the persistent scene by the interface's ad screens.
#pragma once

#include "services/ads/a_ads_agent.h"

#include <memory>

namespace Tolvek {

// A settings file that cannot be read is logged with its error; the agent then keeps the
// default pacing.
std::unique_ptr<AdsManagement::AAdsAgent> CreateDesktopAdAgent();

}  // namespace Tolvek
