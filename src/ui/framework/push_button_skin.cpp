/*
 * Carries out the visual side of a push button: its labels and icons, press feedback, idle
 * effects, the look while disabled, and the unlock show. Setters write to lists of optional
 * references and skip empty entries, while getters answer from the first entry that is set.
 * Movement runs as tweens whose handles sit together in m_running, so a start or stop can kill
 * what ran before and OnDestroy can end them all. Awake has to run before the veil or the canvas
 * group is used, because it fills the cached values both depend on.
 */
#include "ui/framework/push_button_skin.h"

#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "ui/framework/btn_color_changer.h"
#include "ui/framework/push_button.h"
#include "ui/framework/ui_services.h"
#include "ui/framework/veil_copiers.h"

namespace Tolvek {
namespace {

// Returns null for an empty list and for one whose entries are all unset, so callers need a
// fallback. For a list of unset, A, B the answer is A.
template <class T>
T* First(const std::vector<engine::Ref<T>>& list) {
  for (const auto& entry : list) {
    if (entry) return entry.get();
  }
  return nullptr;
}

void SetNodesActive(const std::vector<engine::Ref<engine::Node>>& nodes, bool active) {
  for (const auto& node : nodes) {
    if (node) node->SetActive(active);
  }
}

// Both lambdas hold a Ref and test it at each step, so once the graphic is gone a late step reads
// 0 and writes nothing.
engine::Tween AlphaTo(engine::ui::Graphic* graphic, float alpha, float duration) {
  engine::Ref<engine::ui::Graphic> target(graphic);
  return engine::tween::To([target] { return target ? target->color().a : 0.0f; },
                           [target](float value) {
                             if (target) target->SetAlpha(value);
                           },
                           alpha, duration)
      .SetTarget(graphic);
}

// Guarded like AlphaTo: with the rect gone, the getter yields the zero position and the setter
// does nothing.
engine::Tween AnchoredMoveTo(engine::ui::RectTransform* rect, glm::vec2 position, float duration) {
  engine::Ref<engine::ui::RectTransform> target(rect);
  return engine::tween::To([target] { return target ? target->anchoredPosition() : glm::vec2(0.0f); },
                           [target](glm::vec2 value) {
                             if (target) target->SetAnchoredPosition(value);
                           },
                           position, duration)
      .SetTarget(rect);
}

}  // namespace

// Redirects the skin's references through the clone map after a copy. A new reference field needs
// its own entry here, or the copy would go on pointing at the source's object. m_canvasGroup is
// not passed through the map; Awake looks it up on the skin's own node.
void PushButtonSkin::RemapReferences(const engine::CloneMap& map) {
  auto remapAll = [&map](auto& list) {
    for (auto& entry : list) map.Remap(entry);
  };
  map.Remap(m_graphicTfm);
  map.Remap(m_fadeGroup);
  remapAll(m_titleParentArray);
  remapAll(m_titleTmpArray);
  remapAll(m_titleIcons);
  remapAll(m_titleIconOutlines);
  remapAll(m_counterParentArray);
  remapAll(m_counterTmpArray);
  remapAll(m_currencyDisplayArray);
  map.Remap(m_blackVeilCanvas);
  remapAll(m_outlines);
  remapAll(m_activeGOArray);
  remapAll(m_blackVeilGOArray);
  map.Remap(m_pressableMovingPartRectTfm);
  map.Remap(clickParticleSystem);
  map.Remap(loopParticleSystem);
  map.Remap(currencyLoopParticleSystem);
  map.Remap(currencyBurstParticleSystem);
  map.Remap(m_scrollShineImage);
  map.Remap(m_blinkShineImage);
  map.Remap(m_notificationParent);
  map.Remap(m_notificationTmp);
  map.Remap(m_selectorGameObject);
  remapAll(m_equippedTickGOArray);
  map.Remap(m_unlockFXGO);
  map.Remap(m_unlockPS);
  remapAll(m_adGOArray);
  map.Remap(reviewModeText);
}

void PushButtonSkin::Awake() {
  m_canvasGroup = node().GetComponent<engine::ui::CanvasGroup>();
  // Packed as x hue, y saturation, z value, w grey scale. UpdateBlackVeil reads this vector and
  // not the four fields, so they must hold their final values before Awake runs; CreatePushButton
  // sets the luminosity while the button is still inactive for that reason.
  m_blackVeilHsvg = {m_blackVeilHue, m_blackVeilSaturation, m_blackVeilLuminosityValue, m_blackVeilGreyScale};
}

// The two start delays capture a raw this pointer, so they must be killed here or they could fire
// on a destroyed skin. A new handle in Running belongs in this list too.
void PushButtonSkin::OnDestroy() {
  Running& running = m_running.value;
  running.fade.Kill();
  running.scrollShine.Kill();
  running.scrollShineStartDelay.Kill();
  running.blinkShine.Kill();
  running.bounceLoop.Kill();
  running.bounceOnPointer.Kill();
  running.bounceOnClick.Kill();
  running.bounceLoopStartDelay.Kill();
  running.press.Kill();
  running.unlockPunch.Kill();
}

// --- texts and pictures

std::string PushButtonSkin::TitleText() const {
  // The first set label speaks for all of them, which holds as long as texts are changed through
  // SetTitleText, since that writes the same string to each label.
  const auto* text = First(m_titleTmpArray);
  return text ? text->text() : std::string();
}

void PushButtonSkin::SetTitleText(const std::string& text) {
  for (auto& label : m_titleTmpArray) {
    if (label) label->SetText(text);
  }
}

glm::vec4 PushButtonSkin::TitleTextColor() const {
  const auto* text = First(m_titleTmpArray);
  // Without a label the answer is opaque white, not an error.
  return text ? text->color() : glm::vec4(1.0f);
}

void PushButtonSkin::SetTitleTextColor(const glm::vec4& color) {
  for (auto& label : m_titleTmpArray) {
    if (label) label->SetColor(color);
  }
}

std::string PushButtonSkin::ValueText() const {
  const auto* text = First(m_counterTmpArray);
  return text ? text->text() : std::string();
}

void PushButtonSkin::SetValueText(const std::string& text) {
  for (auto& label : m_counterTmpArray) {
    if (label) label->SetText(text);
  }
}

glm::vec4 PushButtonSkin::ValueTextColor() const {
  const auto* text = First(m_counterTmpArray);
  return text ? text->color() : glm::vec4(1.0f);
}

void PushButtonSkin::SetValueTextColor(const glm::vec4& color) {
  for (auto& label : m_counterTmpArray) {
    if (label) label->SetColor(color);
  }
}

// A null picture hides the icon nodes and leaves their last sprite in place; a later picture shows
// them again and replaces it.
void PushButtonSkin::SetTitleIcon(const engine::ui::Sprite* picture) {
  for (auto& icon : m_titleIcons) {
    if (!icon) continue;
    icon->node().SetActive(picture != nullptr);
    if (picture) icon->SetSprite(*picture);
  }
}

void PushButtonSkin::SetTitleIconColor(const glm::vec4& color) {
  for (auto& icon : m_titleIcons) {
    if (icon) icon->SetColor(color);
  }
}

// Follows the same null rule as SetTitleIcon, but on its own list. Neither method calls the other,
// so a caller that changes or clears both pictures makes both calls.
void PushButtonSkin::SetTitleIconOutline(const engine::ui::Sprite* picture) {
  for (auto& icon : m_titleIconOutlines) {
    if (!icon) continue;
    icon->node().SetActive(picture != nullptr);
    if (picture) icon->SetSprite(*picture);
  }
}

void PushButtonSkin::SetTitleIconOutlineColor(const glm::vec4& color) {
  for (auto& icon : m_titleIconOutlines) {
    if (icon) icon->SetColor(color);
  }
}

// Gives the node of the first currency display that is set, or null when there is none.
engine::Node* PushButtonSkin::counterIcon() const {
  auto* icon = First(m_currencyDisplayArray);
  return icon ? icon->nodePtr() : nullptr;
}

engine::ui::Text* PushButtonSkin::firstCounterText() const { return First(m_counterTmpArray); }

// --- press feedback

engine::Tween PushButtonSkin::ScaleGraphic(const glm::vec3& scale, float duration) const {
  // Does not check m_graphicTfm itself; the callers in this file return early when it is unset.
  return engine::tween::Scale(m_graphicTfm.get(), scale, duration).SetEase(engine::Ease::OutQuad);
}

// Both sequences scale the same node, so one left running would fight the next. The idle
// bounceLoop is not ended here; StopLoopBouncing does that.
void PushButtonSkin::KillBounces() {
  m_running.value.bounceOnPointer.Kill();
  m_running.value.bounceOnClick.Kill();
}

// Shrinks or grows the graphic to m_pressedScale and leaves it there. There is no way back in this
// sequence: OnPointerUpBounceScale or OnClickBounce brings the scale to 1.
void PushButtonSkin::OnPointerDownResetClickBounceScale() {
  if (!m_graphicTfm) return;
  KillBounces();
  m_running.value.bounceOnPointer = engine::tween::NewSequence()
                                        .Append(ScaleGraphic(m_pressedScale, m_pressScaleDuration))
                                        .SetIgnoreTimeScale(ignoreTimeScale)
                                        .SetTarget(m_graphicTfm.get());
}

// Brings the graphic back to scale 1. A click goes by way of m_clickBounceScale and so takes two
// steps; with a step of 0.1 s that is 0.2 s, against 0.1 s for a release without a click.
void PushButtonSkin::OnPointerUpBounceScale(bool isClicked) {
  if (!m_graphicTfm) return;
  KillBounces();
  engine::Sequence sequence = engine::tween::NewSequence();
  // Reduced motion: the face comes back from the press without overshooting.
  if (isClicked && !UIServices::ReducedMotion()) sequence.Append(ScaleGraphic(m_clickBounceScale, m_pressScaleDuration));
  sequence.Append(ScaleGraphic(glm::vec3(1.0f), m_pressScaleDuration))
      .SetIgnoreTimeScale(ignoreTimeScale)
      .SetTarget(m_graphicTfm.get());
  // Kept in the pointer handle, so the next press cancels a return that is still under way.
  m_running.value.bounceOnPointer = sequence;
}

void PushButtonSkin::OnClickBounce() {
  engine::log::Info("BOUNCE");
  // The reduced-motion exit stands before KillBounces on purpose of order: a return to full size
  // begun by OnPointerUpBounceScale keeps running instead of being cut off part way.
  if (!m_graphicTfm || UIServices::ReducedMotion()) return;
  KillBounces();
  m_running.value.bounceOnClick = engine::tween::NewSequence()
                                      .Append(ScaleGraphic(m_clickBounceScale, m_pressScaleDuration))
                                      .Append(ScaleGraphic(glm::vec3(1.0f), m_pressScaleDuration))
                                      .SetIgnoreTimeScale(ignoreTimeScale)
                                      .SetTarget(m_graphicTfm.get());
}

void PushButtonSkin::SetPressableY(float y) {
  if (auto* part = m_pressableMovingPartRectTfm.get()) {
    part->SetAnchoredPosition({part->anchoredPosition().x, y});
  }
}

// Places the moving part in one step, with no animation. In m_pressablePartYPosesUpDown both
// members are heights: x is the raised one, y the pressed one. CreatePushButton makes them differ
// by faceLift, so with a lift of 12 a raised height of 6 pairs with a pressed height of -6.
void PushButtonSkin::ResetPressableMovingPart(bool isUp) {
  // The tween has to go before the height is written, or its next step would overwrite the new
  // position.
  m_running.value.press.Kill(true);
  m_running.value.press = {};
  SetPressableY(isUp ? m_pressablePartYPosesUpDown.x : m_pressablePartYPosesUpDown.y);
}

// Animates from wherever the part is now up to the raised height. The old tween is killed even
// when there is no part to move.
void PushButtonSkin::StartReleasePressAnimation() {
  m_running.value.press.Kill();
  engine::ui::RectTransform* part = m_pressableMovingPartRectTfm.get();
  if (!part) return;
  engine::Ref<engine::ui::RectTransform> target(part);
  m_running.value.press = engine::tween::To([target] { return target ? target->anchoredPosition().y : 0.0f; },
                                            [target](float y) {
                                              // Reads x afresh at each step, so a sideways move
                                              // made during the release is kept.
                                              if (target) target->SetAnchoredPosition({target->anchoredPosition().x, y});
                                            },
                                            m_pressablePartYPosesUpDown.x, m_pressDuration)
                              .SetEase(m_pressEase)
                              .SetIgnoreTimeScale(ignoreTimeScale)
                              .SetTarget(part);
}

void PushButtonSkin::StopPressAnimation() {
  m_running.value.press.Kill(true);
  m_running.value.press = {};
}

void PushButtonSkin::PlayClickParticles() {
  if (auto* particles = clickParticleSystem.get()) {
    // Stopping first makes a quick second click restart the effect instead of meeting one that is
    // still playing.
    particles->Stop(true, true);
    particles->Play();
  }
}

// --- idle effects

void PushButtonSkin::StartLoopBouncing() {
  // Cancelled before the reduced-motion check, so a start still waiting from an earlier call is
  // dropped in that case as well.
  m_running.value.bounceLoopStartDelay.Kill();
  if (UIServices::ReducedMotion()) return;  // no attention bounce while motion is reduced
  // The bounce begins only after the delay, and the handle is what lets StopLoopBouncing and
  // OnDestroy call it off in time.
  m_running.value.bounceLoopStartDelay =
      engine::tween::DelayedCall(m_bounceLoopStartDelay,
                                 [this] {
                                   Running& running = m_running.value;
                                   running.bounceLoop.Kill();
                                   if (!m_graphicTfm) return;
                                   // The killed loop may have left the graphic in mid-punch, so
                                   // the scale returns to 1 before a new punch is built on it.
                                   m_graphicTfm->SetLocalScale(glm::vec3(1.0f));
                                   // Repeats without end, each round lasting the punch plus the
                                   // pause: 0.5 s and 2 s would give one bounce every 2.5 s.
                                   running.bounceLoop =
                                       engine::tween::NewSequence()
                                           .Append(engine::tween::PunchScale(m_graphicTfm.get(), m_bounceLoopPunchScale,
                                                                             m_bounceLoopDuration, m_bounceLoopVibrato,
                                                                             m_bounceLoopElasticity))
                                           .AppendInterval(m_bounceLoopPauseDuration)
                                           .SetLoops(-1)
                                           .SetIgnoreTimeScale(ignoreTimeScale)
                                           .SetTarget(m_graphicTfm.get());
                                 },
                                 ignoreTimeScale)
          .SetTarget(this);
}

void PushButtonSkin::StopLoopBouncing() {
  // The pending start goes too, or the loop would begin after being stopped.
  m_running.value.bounceLoopStartDelay.Kill();
  m_running.value.bounceLoop.Kill();
  // Needed because a punch killed half way would leave the graphic at an odd size.
  if (m_graphicTfm) m_graphicTfm->SetLocalScale(glm::vec3(1.0f));
}

// The shine's node is switched on at once, but the sweep starts only after
// m_scrollShineStartDelay. A sweep already running goes on until the delayed call replaces it.
void PushButtonSkin::StartScrollShine() {
  engine::ui::Image* shine = m_scrollShineImage.get();
  if (!shine) return;
  shine->node().SetActive(true);
  m_running.value.scrollShineStartDelay.Kill();
  m_running.value.scrollShineStartDelay =
      engine::tween::DelayedCall(m_scrollShineStartDelay,
                                 [this] {
                                   // Looked up again because the image may have gone during the
                                   // delay.
                                   engine::ui::Image* image = m_scrollShineImage.get();
                                   if (!image) return;
                                   Running& running = m_running.value;
                                   running.scrollShine.Kill();
                                   // Each sweep must begin at the start anchor, so the position is
                                   // set before the tween that moves away from it. The pause then
                                   // comes with the shine at its end anchor.
                                   image->rectTransform().SetAnchoredPosition(m_scrollShineStartAnchorPos);
                                   running.scrollShine =
                                       engine::tween::NewSequence()
                                           .Append(AnchoredMoveTo(&image->rectTransform(), m_scrollShineEndAnchorPos,
                                                                  m_scrollShineDuration)
                                                       .SetEase(m_scrollShineEase))
                                           .AppendInterval(m_scrollShinePauseDuration)
                                           .SetLoops(-1)
                                           .SetIgnoreTimeScale(ignoreTimeScale)
                                           .SetTarget(image);
                                 },
                                 ignoreTimeScale)
          .SetTarget(this);
}

void PushButtonSkin::StopScrollShine() {
  // Both kills come before the image test, so they happen even if the image no longer exists.
  m_running.value.scrollShineStartDelay.Kill();
  m_running.value.scrollShine.Kill();
  engine::ui::Image* shine = m_scrollShineImage.get();
  if (!shine) return;
  shine->rectTransform().SetAnchoredPosition(m_scrollShineStartAnchorPos);
  shine->node().SetActive(false);
}

void PushButtonSkin::StartBlinkShine() {
  engine::ui::Image* blink = m_blinkShineImage.get();
  if (!blink) return;
  // Ends any earlier blink and sets the lowest alpha, which is where the first rise should begin.
  // It also switches the node off, so the activation has to follow it.
  StopBlinkShine();
  blink->node().SetActive(true);
  // One blink is a rise and a fall of equal length; a duration of 1 s gives 0.5 s each.
  const float half = m_blinkShineDuration * 0.5f;
  m_running.value.blinkShine = engine::tween::NewSequence()
                                   .Append(AlphaTo(blink, m_blinkShineMaxAlpha, half).SetEase(m_blinkShineEase))
                                   .Append(AlphaTo(blink, m_blinkShineMinAlpha, half).SetEase(m_blinkShineEase))
                                   .SetLoops(-1)
                                   .SetIgnoreTimeScale(ignoreTimeScale)
                                   .SetTarget(blink);
}

void PushButtonSkin::StopBlinkShine() {
  m_running.value.blinkShine.Kill();
  engine::ui::Image* blink = m_blinkShineImage.get();
  if (!blink) return;
  blink->SetAlpha(m_blinkShineMinAlpha);
  blink->node().SetActive(false);
}

// --- state looks

void PushButtonSkin::UpdateBlackVeil(bool interactable) {
  // The disabled look has two forms: colour adjustment through the canvas group, or switching veil
  // nodes on. The node form also serves when the flag is set but no group is assigned.
  if (m_blackVeilUseTolvekCanvas && m_blackVeilCanvas) {
    TolvekCanvasGroup& group = *m_blackVeilCanvas;
    if (interactable) {
      group.grayscale = 0.0f;
      // Back to the plain look: no shift left over from the veil.
      group.hueShift = 0.0f;
      // Saturation and value are neutral at 1, whereas hue shift and grey scale are neutral at 0.
      group.saturation = 1.0f;
      group.value = 1.0f;
    } else {
      group.hueShift = m_blackVeilHsvg.x;
      group.saturation = m_blackVeilHsvg.y;
      group.value = m_blackVeilHsvg.z;
      group.grayscale = m_blackVeilHsvg.w;
    }
    // Called after all four values are written, so the update works from a complete set.
    group.UpdateAspect();
  } else {
    SetNodesActive(m_blackVeilGOArray, !interactable);
    // Content nodes are swapped out only in the node form; with the canvas group they keep their
    // state.
    if (m_disableActiveGOArrayWhenBV) SetNodesActive(m_activeGOArray, interactable);
  }
  // Loop particles need both an interactable button and the wish stored by
  // SetActiveLoopParticleSystem.
  if (auto* particles = loopParticleSystem.get()) particles->node().SetActive(interactable && m_useLoopParticleSystem);
}

// Must choose its form by the same test as UpdateBlackVeil. With the canvas group only the grey
// scale counts, so a veil that merely darkens or shifts the hue is reported as absent.
bool PushButtonSkin::IsVeiled() const {
  if (m_blackVeilUseTolvekCanvas && m_blackVeilCanvas) return m_blackVeilCanvas->grayscale > 0.0f;
  for (const auto& veil : m_blackVeilGOArray) {
    if (veil && veil->activeSelf()) return true;
  }
  return false;
}

// Used for log lines: the owning button's name says more than the skin's, which is the fallback
// when no button is found above.
std::string PushButtonSkin::ButtonName() const {
  const PushButton* button = node().GetComponentInParent<PushButton>();
  return button ? button->node().name() : node().name();
}

BtnColorChanger* PushButtonSkin::colorChanger() const { return node().GetComponent<BtnColorChanger>(); }

void PushButtonSkin::UpdateColors() {
  engine::log::Info("PUSHBTN SKIN : UpdateColors on {}", ButtonName());
  if (BtnColorChanger* changer = colorChanger()) changer->ForceUpdate();
}

void PushButtonSkin::UpdateBlackVeilRects() {
  engine::log::Info("PUSHBTN SKIN : UpdateBlackVeilRects on {}", ButtonName());
  // Passing true takes in inactive nodes, which matters because veil nodes are switched off while
  // the button is interactable.
  for (auto* copier : node().GetComponentsInChildren<RectTransformCopier>(true)) copier->CopyValues();
  for (auto* copier : node().GetComponentsInChildren<HorizontalLayoutGroupCopier>(true)) copier->CopyValues();
  for (auto* copier : node().GetComponentsInChildren<LayoutElementCopier>(true)) copier->CopyValues();
}

void PushButtonSkin::SetActiveLoopParticleSystem(bool active) {
  // Remembered as well as applied, since UpdateBlackVeil combines this flag with the interactable
  // state at each later change.
  m_useLoopParticleSystem = active;
  if (auto* particles = loopParticleSystem.get()) particles->node().SetActive(active);
}

void PushButtonSkin::SetActiveAdContainers(bool active) { SetNodesActive(m_adGOArray, active); }

// Works through alpha and leaves the nodes' active flags alone. It does nothing if Awake found no
// canvas group.
void PushButtonSkin::SetAllGraphicsActive(bool active) {
  if (auto* group = m_canvasGroup.get()) group->SetAlpha(active ? 1.0f : 0.0f);
}

void PushButtonSkin::Fade(float fadeValue, float time) {
  // Without a dedicated fade group this falls back to the skin's own group, the same one
  // SetAllGraphicsActive writes, so the two then act on one alpha value.
  engine::ui::CanvasGroup* group = m_fadeGroup ? m_fadeGroup.get() : m_canvasGroup.get();
  if (!group) return;
  m_running.value.fade.Kill();
  engine::Ref<engine::ui::CanvasGroup> target(group);
  // Starts from the current alpha and runs evenly: from 1 to 0 over 0.4 s it passes 0.5 at 0.2 s.
  m_running.value.fade = engine::tween::To([target] { return target ? target->alpha() : 0.0f; },
                                           [target](float alpha) {
                                             if (target) target->SetAlpha(alpha);
                                           },
                                           fadeValue, time)
                             .SetEase(engine::Ease::Linear)
                             .SetIgnoreTimeScale(ignoreTimeScale)
                             .SetTarget(group);
}

void PushButtonSkin::ShowNotification(const std::string& text) {
  if (engine::Node* badge = m_notificationParent.get()) badge->SetActive(true);
  if (auto* label = m_notificationTmp.get()) label->SetText(text);
}

// Hides only the badge; its text stays until the next ShowNotification.
void PushButtonSkin::HideNotification() {
  if (engine::Node* badge = m_notificationParent.get()) badge->SetActive(false);
}

void PushButtonSkin::SetSelected(bool active) {
  if (engine::Node* selector = m_selectorGameObject.get()) selector->SetActive(active);
}

void PushButtonSkin::SetEquipped(bool active) { SetNodesActive(m_equippedTickGOArray, active); }

void PushButtonSkin::LaunchUnlockAnimation() {
  if (!HasUnlockAnimation()) return;
  StartCoroutine(UnlockAnimationCR());
}

// Counted from the frame after launch, the effect node appears at 0 s, particles and the
// interactable callback come at 0.7 s, the punch at 1.0 s, the finished callback at 1.25 s, and
// the effect node is hidden at 1.5 s. References are fetched again after each wait, as objects may
// have gone meanwhile.
engine::Routine PushButtonSkin::UnlockAnimationCR() {
  co_await engine::NextFrame{};
  if (engine::Node* fx = m_unlockFXGO.get()) fx->SetActive(true);
  co_await engine::WaitForSeconds{0.7f};
  if (auto* particles = m_unlockPS.get()) particles->Play();
  // Fires 0.55 s before the finished callback, so the button may already respond while the show is
  // still running.
  if (onUnlockAnimationSetInteractableAction) onUnlockAnimationSetInteractableAction();
  co_await engine::WaitForSeconds{0.3f};
  m_running.value.unlockPunch.Kill(true);
  if (!UIServices::ReducedMotion()) {
    // Punches the skin's own node and not m_graphicTfm, which keeps it apart from press bounces
    // when these are separate nodes, as in CreatePushButton. Reduced motion skips the punch but
    // leaves the later timing unchanged.
    m_running.value.unlockPunch = engine::tween::PunchScale(nodePtr(), glm::vec3(0.2f), 0.5f, 3, 0.3f);
  }
  co_await engine::WaitForSeconds{0.25f};
  if (onUnlockAnimationFinishedAction) onUnlockAnimationFinishedAction();
  co_await engine::WaitForSeconds{0.25f};
  if (engine::Node* fx = m_unlockFXGO.get()) fx->SetActive(false);
}

}  // namespace Tolvek
