/*
 * Marks the prompt as set up and logs its four settings, which the caller fills in before calling
 * Init.
 */
#include "app/scene_managers/rating_prompt.h"

#include "platform/log/log.h"

namespace Tolvek {

void RatingPrompt::Init() {
  m_initialized = true;
  engine::log::Info("Rating prompt set up: {} events, cooldown {} h, {} h after install, {} h after launch",
                    minimumCustomEvents, postponeCooldownInHours, delayAfterInstallInHours, delayAfterLaunchInHours);
}

}  // namespace Tolvek
