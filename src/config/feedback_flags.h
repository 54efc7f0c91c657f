// Feedback of a wallet change: which of sound and haptic accompany it. A 32-bit flag set.
#pragma once

#include <cstdint>

namespace Tolvek {

enum class FeedbackFlags : int32_t {
  None = 0,
  Haptic = 1,
  Sound = 16,
};

constexpr FeedbackFlags operator|(FeedbackFlags a, FeedbackFlags b) {
  return static_cast<FeedbackFlags>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr FeedbackFlags operator&(FeedbackFlags a, FeedbackFlags b) {
  return static_cast<FeedbackFlags>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr bool HasFlag(FeedbackFlags set, FeedbackFlags flag) {
  return (static_cast<int32_t>(set) & static_cast<int32_t>(flag)) != 0;
}

}  // namespace Tolvek
