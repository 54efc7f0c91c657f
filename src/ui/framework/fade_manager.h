// The screen fade of a scene: a full-screen cover used for every scene-level transition (back to
// the main menu while the next level is built, the first reveal after start-up). It owns two
// effects, the logo-shaped opening and the plain black image, and picks the logo one unless
// `useLogoFadePerDefault` is off. Fading in covers the screen; fading out uncovers it.
//
// Rules a caller keeps:
//   - One per scene (a second one destroys itself). The game starts covered: creation shows the
//     black screen, and the game flow uncovers it once it is ready.
//   - The finished events are one-shot: append a step before starting the fade; each fade that
//     runs to its end raises its event once and empties it. A fade stopped by a newer one raises
//     nothing and does not run its completion.
//   - One fade runs at a time: a new one stops the running one, whichever effect it was on.
//   - Durations come from the interface settings (UIServices::Config().ui). Main thread only.
#pragma once

#include "platform/scene/scene_singleton.h"

#include <functional>
#include <vector>

namespace Tolvek {

class BaseFadeEffect;
class LogoFade;
class SimpleFade;

// Steps waiting for the end of the next fade of one direction.
class FadeFinishedEvent {
 public:
  void Add(std::function<void()> step) {
    if (step) m_steps.push_back(std::move(step));
  }
  FadeFinishedEvent& operator+=(std::function<void()> step) {
    Add(std::move(step));
    return *this;
  }
  void Clear() { m_steps.clear(); }
  size_t count() const { return m_steps.size(); }
  // Empties the event before running its steps, so a step may append to the next fade.
  void RaiseAndClear() {
    std::vector<std::function<void()>> steps;
    steps.swap(m_steps);
    for (auto& step : steps) step();
  }

 private:
  std::vector<std::function<void()>> m_steps;
};

class FadeManager : public engine::SceneSingleton<FadeManager> {
 public:
  static inline FadeFinishedEvent onFadeInFinishedAction;
  static inline FadeFinishedEvent onFadeOutFinishedAction;
  // Copied from the live manager's `m_useLogoFadePerDefault` at its creation.
  static inline bool useLogoFadePerDefault = true;

  // Scene data.
  bool m_useLogoFadePerDefault = true;
  engine::Ref<LogoFade> m_logoFadeEffect;
  engine::Ref<SimpleFade> m_simpleFadeEffect;

  // The default effect (logo or simple by `useLogoFadePerDefault`).
  void ShowBlackScreen();
  void FadeIn(float fadeDelay, std::function<void()> onComplete = nullptr, bool blockRaycast = true);
  void FadeOut(float fadeDelay, std::function<void()> onComplete = nullptr, bool blockRaycast = true);

  // An explicit effect.
  void ShowLogoBlackScreen();
  void ShowSimpleBlackScreen();
  void LogoFadeIn(float fadeDelay, std::function<void()> onComplete = nullptr, bool blockRaycast = true);
  void SimpleFadeIn(float fadeDelay, std::function<void()> onComplete = nullptr, bool blockRaycast = true);
  void LogoFadeOut(float fadeDelay, std::function<void()> onComplete = nullptr, bool blockRaycast = true);
  void SimpleFadeOut(float fadeDelay, std::function<void()> onComplete = nullptr, bool blockRaycast = true);

  // A fade is animating on either effect.
  bool IsFading() const;

  // Class-wide state back to the start of the process (tests).
  static void ResetClassWideState();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  BaseFadeEffect* DefaultEffect() const;
  // Stops the effect that is not `used`, so that only one fade runs and only one cover shows.
  BaseFadeEffect* Use(BaseFadeEffect* used);
  void RunFadeIn(BaseFadeEffect* effect, float fadeDelay, std::function<void()> onComplete, bool blockRaycast);
  void RunFadeOut(BaseFadeEffect* effect, float fadeDelay, std::function<void()> onComplete, bool blockRaycast);
  void RunBlackScreen(BaseFadeEffect* effect);
};

}  // namespace Tolvek
