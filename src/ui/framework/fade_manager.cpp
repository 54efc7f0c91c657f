/*
 * Chooses which of the two effects draws a cover and makes sure the other one is out of the way.
 * The public calls pick an effect and pass it to a Run method, which goes through Use before
 * starting it. If that effect is missing, the fade's end steps run at once, so callers waiting on
 * a completion or an event are not left hanging. The events and the default choice are static, so
 * Awake and OnDestroy touch them only for the live instance.
 */
#include "ui/framework/fade_manager.h"

#include "ui/framework/fade_effects.h"

namespace Tolvek {

void FadeManager::ResetClassWideState() {
  onFadeInFinishedAction.Clear();
  onFadeOutFinishedAction.Clear();
  useLogoFadePerDefault = true;
}

void FadeManager::Awake() {
  engine::SceneSingleton<FadeManager>::Awake();
  // A duplicate stops here, so it neither overwrites the static choice nor shows a cover of its
  // own.
  if (!IsTheInstance()) return;
  useLogoFadePerDefault = m_useLogoFadePerDefault;
  // The game starts covered; the game flow uncovers it once it is ready.
  ShowBlackScreen();
}

void FadeManager::OnDestroy() {
  // A duplicate being destroyed must not drop steps queued for the live manager.
  if (IsTheInstance()) {
    // Steps belong to this scene's screens.
    onFadeInFinishedAction.Clear();
    onFadeOutFinishedAction.Clear();
  }
  engine::SceneSingleton<FadeManager>::OnDestroy();
}

// The flag is read on each call, so changing it between a fade in and its fade out changes the
// effect that does the uncovering.
BaseFadeEffect* FadeManager::DefaultEffect() const {
  if (useLogoFadePerDefault) return m_logoFadeEffect.get();
  return m_simpleFadeEffect.get();
}

bool FadeManager::IsFading() const {
  const LogoFade* logo = m_logoFadeEffect.get();
  const SimpleFade* simple = m_simpleFadeEffect.get();
  return (logo && logo->IsFading()) || (simple && simple->IsFading());
}

BaseFadeEffect* FadeManager::Use(BaseFadeEffect* used) {
  BaseFadeEffect* effects[] = {m_logoFadeEffect.get(), m_simpleFadeEffect.get()};
  for (BaseFadeEffect* effect : effects) {
    // An effect at rest with its node active still covers the screen, so it is stopped too. The
    // chosen effect is left alone: its own Begin ends its old fade, and LogoFade must first read
    // whether it was visible. With a null choice both are stopped.
    if (effect && effect != used && (effect->IsFading() || effect->node().activeSelf())) effect->Stop();
  }
  return used;
}

void FadeManager::RunBlackScreen(BaseFadeEffect* effect) {
  if (BaseFadeEffect* used = Use(effect)) used->ShowBlackScreen();
}

void FadeManager::RunFadeIn(BaseFadeEffect* effect, float fadeDelay, std::function<void()> onComplete,
                           bool blockRaycast) {
  if (BaseFadeEffect* used = Use(effect)) {
    used->FadeIn(fadeDelay, std::move(onComplete), blockRaycast);
    return;
  }
  // Without the effect nothing is drawn, but the screen changes waiting for the cover still run.
  if (onComplete) onComplete();
  onFadeInFinishedAction.RaiseAndClear();
}

void FadeManager::RunFadeOut(BaseFadeEffect* effect, float fadeDelay, std::function<void()> onComplete,
                            bool blockRaycast) {
  if (BaseFadeEffect* used = Use(effect)) {
    used->FadeOut(fadeDelay, std::move(onComplete), blockRaycast);
    return;
  }
  // Same order as FinishFadeOut, but inside the caller's own call: fadeDelay is not waited for.
  if (onComplete) onComplete();
  onFadeOutFinishedAction.RaiseAndClear();
}

void FadeManager::ShowBlackScreen() { RunBlackScreen(DefaultEffect()); }
void FadeManager::ShowLogoBlackScreen() { RunBlackScreen(m_logoFadeEffect.get()); }
void FadeManager::ShowSimpleBlackScreen() { RunBlackScreen(m_simpleFadeEffect.get()); }

void FadeManager::FadeIn(float fadeDelay, std::function<void()> onComplete, bool blockRaycast) {
  RunFadeIn(DefaultEffect(), fadeDelay, std::move(onComplete), blockRaycast);
}
void FadeManager::LogoFadeIn(float fadeDelay, std::function<void()> onComplete, bool blockRaycast) {
  RunFadeIn(m_logoFadeEffect.get(), fadeDelay, std::move(onComplete), blockRaycast);
}
void FadeManager::SimpleFadeIn(float fadeDelay, std::function<void()> onComplete, bool blockRaycast) {
  RunFadeIn(m_simpleFadeEffect.get(), fadeDelay, std::move(onComplete), blockRaycast);
}

void FadeManager::FadeOut(float fadeDelay, std::function<void()> onComplete, bool blockRaycast) {
  RunFadeOut(DefaultEffect(), fadeDelay, std::move(onComplete), blockRaycast);
}
void FadeManager::LogoFadeOut(float fadeDelay, std::function<void()> onComplete, bool blockRaycast) {
  RunFadeOut(m_logoFadeEffect.get(), fadeDelay, std::move(onComplete), blockRaycast);
}
void FadeManager::SimpleFadeOut(float fadeDelay, std::function<void()> onComplete, bool blockRaycast) {
  RunFadeOut(m_simpleFadeEffect.get(), fadeDelay, std::move(onComplete), blockRaycast);
}

}  // namespace Tolvek
