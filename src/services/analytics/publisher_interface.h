// The publisher's social/attribution SDK bridge. The boot waits for `onInitialised` before its
// loading sequence starts. On desktop there is no such SDK: the Orsa bridge reports the app
// activation to a log line and initialises at once.
#pragma once

#include <functional>
#include <vector>

namespace Tolvek {

class APublisherInterface {
 public:
  virtual ~APublisherInterface() = default;
  // Continuations run (in order) when the publisher SDK is ready.
  std::vector<std::function<void()>> onInitialised;
  // Raises onInitialised.
  virtual void Initialize();
};

class OrsaPublisherInterface : public APublisherInterface {
 public:
  void Initialize() override;
  bool activationReported() const { return m_activationReported; }

 private:
  bool m_activationReported = false;
};

}  // namespace Tolvek
