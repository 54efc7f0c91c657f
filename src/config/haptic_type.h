// The haptic types of the platform's haptics service, with their stable values.
#pragma once

#include <cstdint>

namespace Tolvek {

enum class HapticType : int32_t {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8,
  None = 9,
};

}  // namespace Tolvek
