// The desktop's simulated ads, built as real screens: each lives on its own canvas in the
// persistent scene, above every screen and fade, and survives scene changes.
//
// - `EditorInterstitial`: a full-screen ad with a countdown; its close button appears when the
//   countdown ends.
// - `EditorRewardedVideo`: a full-screen video with a progress bar; the skip button leaves early,
//   the claim button appears at the end and leaves with the reward.
// - `EditorBanner`: a strip at the top or the bottom; while one shows, `onInsetChanged` tells the
//   main scene's interface how much of that edge to keep free, so no button lies under it.
// Countdowns run on real time (the game is frozen under an ad).
#pragma once

#include "platform/canvas/image.h"
#include "platform/canvas/text.h"
#include "platform/events/event.h"
#include "platform/scene/component.h"
#include "ui/framework/push_button.h"

#include <functional>
#include <string>

namespace engine {
class Scene;
}

namespace Tolvek {

// Above the fades and the launch cover.
inline constexpr int kAdCanvasSortingOrder = 2000;

class EditorInterstitial : public engine::ComponentBase<EditorInterstitial> {
 public:
  float m_seconds = 5.0f;
  std::function<void()> onClose;  // called once, then the screen goes
  engine::Ref<engine::ui::Text> m_label;
  engine::Ref<engine::ui::Text> m_countdownText;
  engine::Ref<engine::ui::Image> m_countdownRing;
  engine::Ref<engine::Node> m_countdown;
  engine::Ref<PushButton> m_closeAdBtn;

  float remaining() const { return m_remaining; }
  bool canClose() const { return m_remaining <= 0.0f; }
  void Close();

 protected:
  void Start() override;
  void Update() override;

 private:
  void Refresh();
  float m_remaining = -1.0f;
  bool m_closed = false;
};

class EditorRewardedVideo : public engine::ComponentBase<EditorRewardedVideo> {
 public:
  float m_seconds = 6.0f;
  std::function<void(bool watchedToEnd)> onEnd;  // called once, then the screen goes
  engine::Ref<engine::ui::Text> m_label;
  engine::Ref<engine::ui::Text> m_statusText;
  engine::Ref<engine::ui::Image> m_progress;
  engine::Ref<PushButton> m_skipAdBtn;
  engine::Ref<PushButton> m_closeAdBtn;

  float remaining() const { return m_remaining; }
  bool watchedToEnd() const { return m_remaining <= 0.0f; }
  void Skip() { End(false); }
  void Close() { End(watchedToEnd()); }

 protected:
  void Start() override;
  void Update() override;

 private:
  void End(bool watched);
  void Refresh();
  float m_remaining = -1.0f;
  bool m_ended = false;
};

class EditorBanner : public engine::ComponentBase<EditorBanner> {
 public:
  bool m_top = false;
  float m_height = 130.0f;  // reference pixels

  // The edges of the reference canvas a banner covers now (top, bottom).
  static glm::vec2 currentInset() { return s_inset; }
  static inline engine::Event<glm::vec2> onInsetChanged;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  static inline glm::vec2 s_inset{0.0f};
};

// Builders: the screen in `scene` (the persistent one in the game), active and showing.
EditorInterstitial* CreateEditorInterstitial(engine::Scene& scene, const std::string& label, float seconds,
                                             std::function<void()> onClose);
EditorRewardedVideo* CreateEditorRewardedVideo(engine::Scene& scene, const std::string& label, float seconds,
                                               std::function<void(bool)> onEnd);
// `resource` is one of the agent's banner names ("EditorPhoneBannerBottom", ...); nullptr when
// it names no banner.
EditorBanner* CreateEditorBanner(engine::Scene& scene, const std::string& resource);

}  // namespace Tolvek
