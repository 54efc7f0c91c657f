#include "services/analytics/publisher_interface.h"

#include "platform/log/log.h"

namespace Tolvek {

void APublisherInterface::Initialize() {
  const auto continuations = onInitialised;  // a continuation may add more
  for (const auto& continuation : continuations) {
    if (continuation) continuation();
  }
}

void OrsaPublisherInterface::Initialize() {
  // The desktop build has no social SDK: its completion is immediate.
  m_activationReported = true;
  engine::log::Info("Publisher SDK ready (desktop): app activation recorded");
  APublisherInterface::Initialize();
}

}  // namespace Tolvek
