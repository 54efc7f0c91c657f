#include "platform/audio/decibel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Decibels, LinearToDecibelsTable) {
  struct Case {
    float linear;
    float decibels;
  } cases[] = {
      {1.0f, 0.0f},          // unity
      {0.0f, -80.0f},        // silence is the floor, not −inf
      {-0.5f, -80.0f},       // below zero also reads as silence
      {0.0001f, -80.0f},     // the smallest volume the settings use
      {0.00001f, -80.0f},    // below it stays on the floor
      {0.5f, -6.0206f},      // half amplitude
      {0.1f, -20.0f},
      {2.0f, 6.0206f},
      {10.0f, 20.0f},        // the loudest setting
      {std::numeric_limits<float>::quiet_NaN(), -80.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "linear " << c.linear);
    EXPECT_NEAR(engine::LinearToDecibels(c.linear), c.decibels, 1e-3f);
  }
}

TEST(Decibels, DecibelsToLinearTable) {
  struct Case {
    float decibels;
    float linear;
  } cases[] = {
      {0.0f, 1.0f},
      {-80.0f, 0.0f},   // the floor plays as exact silence
      {-120.0f, 0.0f},
      {-6.0f, 0.501187f},
      {-20.0f, 0.1f},
      {-40.0f, 0.01f},
      {20.0f, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.decibels << " dB");
    EXPECT_NEAR(engine::DecibelsToLinear(c.decibels), c.linear, 1e-5f);
  }
}

TEST(Decibels, RoundTripAboveTheFloor) {
  for (float linear : {0.001f, 0.25f, 0.8f, 1.0f, 3.0f}) {
    SCOPED_TRACE(linear);
    EXPECT_NEAR(engine::DecibelsToLinear(engine::LinearToDecibels(linear)), linear, linear * 1e-5f);
  }
}

}  // namespace
