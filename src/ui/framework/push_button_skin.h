// The visual side of a push button: the child element that carries the button's graphic, title
// and counter texts, icons, particle effects, the greyed look (black veil) of a non-interactable
// button, the idle attention effects (loop bounce, scroll shine, blink shine), the press
// animation of a pressable face and the unlock animation. The button calls the skin; the skin
// never changes the button's state.
//
// Colours come from the preset of the button's type through the BtnColorChanger on the skin's
// node; the veil is either a colour-adjusting group over the graphics (grey, a little darker) or
// a set of veil nodes shown while not interactable. Animations run on game time unless
// `ignoreTimeScale` is set.
#pragma once

#include "config/currency_asset.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/image.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/ui_dirty.h"
#include "platform/render/particle_system.h"
#include "platform/scene/component.h"
#include "platform/tween/tween.h"
#include "ui/framework/tolvek_image.h"

#include <functional>
#include <string>
#include <vector>

namespace Tolvek {

// The colour role of a button (its own choice takes precedence over the skin's).
enum class ButtonType : int32_t { CallToAction = 0, Standard = 1, RV = 2, Negative = 3 };

class BtnColorChanger;

class PushButtonSkin : public engine::ComponentBase<PushButtonSkin> {
 public:
  std::function<void()> onUnlockAnimationFinishedAction;
  std::function<void()> onUnlockAnimationSetInteractableAction;

  // --- scene data
  bool ignoreTimeScale = false;
  engine::Ref<engine::Node> m_graphicTfm;  // the scaled graphic
  engine::Ref<engine::ui::CanvasGroup> m_fadeGroup;
  std::vector<engine::Ref<engine::Node>> m_titleParentArray;
  std::vector<engine::Ref<engine::ui::Text>> m_titleTmpArray;
  std::vector<engine::Ref<engine::ui::Image>> m_titleIcons;
  std::vector<engine::Ref<engine::ui::Image>> m_titleIconOutlines;
  std::vector<engine::Ref<engine::Node>> m_counterParentArray;
  std::vector<engine::Ref<engine::ui::Text>> m_counterTmpArray;
  // Currency icons of the counter; the first is the counter icon.
  std::vector<engine::Ref<engine::ui::Image>> m_currencyDisplayArray;
  // The veil: through the colour-adjust group when `m_blackVeilUseTolvekCanvas` and the group is
  // set (hue shift, saturation, value, grey scale), else by showing `m_blackVeilGOArray`.
  bool m_blackVeilUseTolvekCanvas = false;
  engine::Ref<TolvekCanvasGroup> m_blackVeilCanvas;
  float m_blackVeilHue = 0.0f;
  float m_blackVeilSaturation = 1.0f;
  float m_blackVeilLuminosityValue = 1.0f;
  float m_blackVeilGreyScale = 1.0f;
  glm::vec4 m_blackVeilHsvg{0.0f, 1.0f, 1.0f, 1.0f};  // rebuilt from the four fields at creation
  std::vector<engine::Ref<engine::Node>> m_outlines;
  std::vector<engine::Ref<engine::Node>> m_activeGOArray;
  std::vector<engine::Ref<engine::Node>> m_blackVeilGOArray;
  bool m_disableActiveGOArrayWhenBV = false;
  float m_pressScaleDuration = 0.07f;
  glm::vec3 m_pressedScale{0.85f};
  glm::vec3 m_clickBounceScale{1.1f};
  bool isPressableSkin = false;
  engine::Ref<engine::ui::RectTransform> m_pressableMovingPartRectTfm;
  glm::vec2 m_pressablePartYPosesUpDown{0.0f, -12.0f};  // x: up, y: down
  engine::Ease m_pressEase = engine::Ease::OutQuad;
  float m_pressDuration = 0.35f;
  engine::Ref<engine::ParticleSystem> clickParticleSystem;
  bool m_useLoopParticleSystem = false;
  engine::Ref<engine::ParticleSystem> loopParticleSystem;
  engine::Ref<engine::ParticleSystem> currencyLoopParticleSystem;
  engine::Ref<engine::ParticleSystem> currencyBurstParticleSystem;
  engine::Ref<engine::ui::Image> m_scrollShineImage;
  glm::vec2 m_scrollShineStartAnchorPos{-300.0f, 0.0f};
  glm::vec2 m_scrollShineEndAnchorPos{300.0f, 0.0f};
  float m_scrollShineStartDelay = 0.5f;
  float m_scrollShinePauseDuration = 2.0f;
  float m_scrollShineDuration = 2.0f;
  engine::Ease m_scrollShineEase = engine::Ease::Linear;
  engine::Ref<engine::ui::Image> m_blinkShineImage;
  float m_blinkShineMinAlpha = 0.0f;
  float m_blinkShineMaxAlpha = 0.025f;
  float m_blinkShineDuration = 1.0f;
  engine::Ease m_blinkShineEase = engine::Ease::Linear;
  float m_bounceLoopStartDelay = 0.5f;
  float m_bounceLoopPauseDuration = 2.0f;
  float m_bounceLoopDuration = 0.4f;
  glm::vec3 m_bounceLoopPunchScale{0.1f};
  int m_bounceLoopVibrato = 10;
  float m_bounceLoopElasticity = 0.6f;
  engine::Ref<engine::Node> m_notificationParent;
  engine::Ref<engine::ui::Text> m_notificationTmp;
  engine::Ref<engine::Node> m_selectorGameObject;
  std::vector<engine::Ref<engine::Node>> m_equippedTickGOArray;
  engine::Ref<engine::Node> m_unlockFXGO;
  engine::Ref<engine::ParticleSystem> m_unlockPS;
  std::vector<engine::Ref<engine::Node>> m_adGOArray;
  engine::Ref<engine::ui::Text> reviewModeText;

  // --- texts and pictures (a write goes to every element, a read comes from the first)
  std::string TitleText() const;
  void SetTitleText(const std::string& text);
  glm::vec4 TitleTextColor() const;
  void SetTitleTextColor(const glm::vec4& color);
  std::string ValueText() const;
  void SetValueText(const std::string& text);
  glm::vec4 ValueTextColor() const;
  void SetValueTextColor(const glm::vec4& color);
  // Every icon node is active exactly when a picture is given, and takes it.
  void SetTitleIcon(const engine::ui::Sprite* picture);
  void SetTitleIconColor(const glm::vec4& color);
  void SetTitleIconOutline(const engine::ui::Sprite* picture);
  void SetTitleIconOutlineColor(const glm::vec4& color);
  void SetCurrencyAsset(CurrencyAssetRef asset) { m_currencyAsset = std::move(asset); }
  const CurrencyAssetRef& currencyAsset() const { return m_currencyAsset; }
  engine::Node* counterIcon() const;
  engine::ui::Text* firstCounterText() const;

  // --- press feedback
  void OnPointerDownResetClickBounceScale();
  void OnPointerUpBounceScale(bool isClicked);
  void OnClickBounce();
  void ResetPressableMovingPart(bool isUp);
  void StartReleasePressAnimation();
  void StopPressAnimation();
  void PlayClickParticles();

  // --- idle effects
  void StartLoopBouncing();
  void StopLoopBouncing();
  void StartScrollShine();
  void StopScrollShine();
  void StartBlinkShine();
  void StopBlinkShine();

  // --- state looks
  void UpdateBlackVeil(bool interactable);
  // True while the greyed look is on (the group's grey scale, or a veil node shown).
  bool IsVeiled() const;
  // Re-colours every graphic from the button type's preset.
  void UpdateColors();
  // Makes every veil copier under the skin copy its graphic again.
  void UpdateBlackVeilRects();
  BtnColorChanger* colorChanger() const;
  void SetActiveLoopParticleSystem(bool active);
  void SetActiveAdContainers(bool active);
  void SetAllGraphicsActive(bool active);
  void Fade(float fadeValue, float time);
  bool HasNotification() const { return static_cast<bool>(m_notificationParent); }
  void ShowNotification(const std::string& text);
  void HideNotification();
  void SetSelected(bool active);
  void SetEquipped(bool active);
  bool HasUnlockAnimation() const { return static_cast<bool>(m_unlockFXGO); }
  void LaunchUnlockAnimation();

  engine::ui::CanvasGroup* canvasGroup() const { return m_canvasGroup.get(); }
  bool isLoopBouncing() const { return m_running.value.bounceLoop.IsActive() || m_running.value.bounceLoopStartDelay.IsActive(); }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Tween ScaleGraphic(const glm::vec3& scale, float duration) const;
  void KillBounces();
  void SetPressableY(float y);
  engine::Routine UnlockAnimationCR();

  std::string ButtonName() const;
  engine::Ref<engine::ui::CanvasGroup> m_canvasGroup;  // found on the skin's node
  CurrencyAssetRef m_currencyAsset;
  // Running animations (a copied skin starts with none).
  struct Running {
    engine::Tween fade;
    engine::Sequence scrollShine;
    engine::Tween scrollShineStartDelay;
    engine::Sequence blinkShine;
    engine::Sequence bounceLoop;
    engine::Sequence bounceOnPointer;
    engine::Sequence bounceOnClick;
    engine::Tween bounceLoopStartDelay;
    engine::Tween press;
    engine::Tween unlockPunch;
  };
  engine::ui::Transient<Running> m_running;
};

}  // namespace Tolvek
