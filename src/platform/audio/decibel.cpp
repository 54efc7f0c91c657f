/*
 * Converts gain to decibels and back, with a shared floor that stands for silence.
 */
#include "platform/audio/decibel.h"

#include <algorithm>
#include <cmath>

namespace engine {

float LinearToDecibels(float linear) {
  if (!(linear > 0.0f)) return kSilenceDecibels;  // also catches NaN
  return std::max(kSilenceDecibels, 20.0f * std::log10(linear));
}

float DecibelsToLinear(float decibels) {
  // NaN fails the comparison too and becomes 0.
  if (!(decibels > kSilenceDecibels)) return 0.0f;
  return std::pow(10.0f, decibels / 20.0f);
}

}  // namespace engine
