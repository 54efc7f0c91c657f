// A runtime with a tween manager and an empty scene, stepped in fixed frames.
#pragma once

#include "platform/scene/runtime.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tweentest {

class TweenFixture : public ::testing::Test {
 protected:
  engine::Runtime runtime;
  engine::Scene& scene = runtime.LoadEmptyScene("Test");
  engine::TweenManager manager{runtime};

  void Frame(float seconds = 0.25f) { runtime.RunFrame(seconds); }
  void Frames(int count, float seconds = 0.25f) {
    for (int i = 0; i < count; ++i) Frame(seconds);
  }
  // Plays frames of `step` until `seconds` have passed.
  void Play(float seconds, float step = 0.25f) {
    const int count = static_cast<int>(seconds / step + 0.5f);
    Frames(count, step);
  }

  // A float tween on `value`, linear unless asked otherwise.
  engine::Tween FloatTo(float& value, float end, float duration) {
    return engine::tween::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
        .SetEase(engine::Ease::Linear);
  }
};

// Records labelled moments in order.
struct EventLog {
  std::vector<std::string> entries;
  std::function<void()> Note(std::string label) {
    return [this, label] { entries.push_back(label); };
  }
};

}  // namespace tweentest
