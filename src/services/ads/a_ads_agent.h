// Base of the ad agents (mediation SDK wrappers). The boot only initialises an agent; showing ads
// and their pacing are added with the ad layer. `Initialize` reports back once through its
// callback, on the main thread.
#pragma once

#include <functional>

namespace AdsManagement {

class AAdsAgent {
 public:
  virtual ~AAdsAgent() = default;
  virtual void Initialize(std::function<void(bool ready)> onComplete) = 0;
};

}  // namespace AdsManagement
