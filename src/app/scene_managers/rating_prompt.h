// The rating prompt of the platform store, as the main scene configures it: how many custom
// events it needs, how long a postponed prompt waits, and the delays after installation and after
// launch. Desktop stores have no in-app prompt: initialising only records the settings (and logs
// them) so that the application's `ShowRatebox` can decide later.
#pragma once

#include "platform/scene/component.h"

#include <cstdint>

namespace Tolvek {

class RatingPrompt : public engine::ComponentBase<RatingPrompt> {
 public:
  int32_t minimumCustomEvents = 0;
  float postponeCooldownInHours = 0.0f;
  float delayAfterInstallInHours = 0.0f;
  float delayAfterLaunchInHours = 0.0f;

  void Init();
  bool initialized() const { return m_initialized; }

 private:
  bool m_initialized = false;
};

}  // namespace Tolvek
