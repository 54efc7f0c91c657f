/*
 * Spreads title and level strings over their text copies, drives an animator through three
 * competing triggers, and reshapes glyph quads for a staggered letter pop. An instant show or hide
 * starts a speed-up coroutine before it fires its trigger. Changing the pop progress only marks
 * the mesh dirty; the scaling itself happens when the mesh is populated again.
 */
#include "ui/framework/title_banner.h"

#include "platform/tween/ease.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace Tolvek {
namespace {

// Empty references are skipped, so a later live text answers when the first slots are unset.
std::string FirstText(const std::vector<engine::Ref<engine::ui::Text>>& texts) {
  for (const auto& text : texts) {
    if (text) return text->text();
  }
  return "";
}

void WriteAll(std::vector<engine::Ref<engine::ui::Text>>& texts, const std::string& value) {
  for (auto& text : texts) {
    if (text) text->SetText(value);
  }
}

constexpr float kInstantSpeed = 100.0f;
// Share of the pop progress over which the letters' starts are spread.
constexpr float kLetterStagger = 0.6f;

}  // namespace

// --- banner contract

std::string ATitleBanner::TitleTxt() const { return FirstText(m_titleTMPArray); }
void ATitleBanner::SetTitleTxt(const std::string& text) { WriteAll(m_titleTMPArray, text); }
std::string ATitleBanner::LevelTxt() const { return FirstText(m_levelTMPArray); }
void ATitleBanner::SetLevelTxt(const std::string& text) { WriteAll(m_levelTMPArray, text); }

void ATitleBanner::RemapReferences(const engine::CloneMap& map) {
  for (auto& text : m_titleTMPArray) map.Remap(text);
  for (auto& text : m_levelTMPArray) map.Remap(text);
}

// --- animated banner

void AnimatorTitleBanner::RemapReferences(const engine::CloneMap& map) {
  ATitleBanner::RemapReferences(map);
  map.Remap(m_animator);
}

void AnimatorTitleBanner::Fire(const char* trigger) {
  engine::Animator* animator = m_animator.get();
  if (!animator) return;
  // A trigger the current state does not take would otherwise wait and fire much later.
  for (const char* other : {"Reset", "Show", "Hide"}) {
    if (std::string_view(other) != trigger && animator->HasParameter(other)) animator->ResetTrigger(other);
  }
  animator->SetTrigger(trigger);
}

void AnimatorTitleBanner::ResetToHiddenAnimation() {
  // A stopped InstantCR never reaches its closing line, so the speed must be put back here.
  StopAllCoroutines();
  if (auto* animator = m_animator.get()) animator->speed = 1.0f;
  Fire("Reset");
}

void AnimatorTitleBanner::PlayShowAnimation(bool _instant) {
  if (_instant) StartInstant();
  Fire("Show");
}

void AnimatorTitleBanner::PlayHideAnimation(bool _instant) {
  if (_instant) StartInstant();
  Fire("Hide");
}

void AnimatorTitleBanner::StartInstant() {
  // Ending an earlier instant run first keeps its pending restore from cutting the new one short.
  StopAllCoroutines();
  if (isActiveAndEnabled()) {
    StartCoroutine(InstantCR());
  } else if (auto* animator = m_animator.get()) {
    // Not on screen: nothing would bring the speed back, so play at the normal speed.
    animator->speed = 1.0f;
  }
}

engine::Routine AnimatorTitleBanner::InstantCR() {
  if (auto* animator = m_animator.get()) animator->speed = kInstantSpeed;
  co_await engine::WaitForSeconds{m_instantWFS};
  // Fetched again because the animator may have gone during the wait.
  if (auto* animator = m_animator.get()) animator->speed = 1.0f;
}

// --- popping letters

void LetterPopText::SetPopProgress(float progress) {
  progress = std::clamp(progress, 0.0f, 1.0f);
  // Values that clamp to the current progress cost no mesh rebuild.
  if (progress == m_popProgress) return;
  m_popProgress = progress;
  SetVerticesDirty();
}

void LetterPopText::PopulateMesh(engine::ui::MeshBuilder& mesh, const engine::ui::Rect& rect,
                                 const engine::ui::MeshContext& context) {
  engine::ui::Text::PopulateMesh(mesh, rect, context);
  if (m_popProgress >= 1.0f) return;
  // Every glyph (and its shadow and outline copies) is one quad: bottom-left, top-left,
  // top-right, bottom-right. A letter's start follows its place along the line.
  auto& vertices = mesh.vertices;
  const size_t quads = vertices.size() / 4;
  if (quads == 0) return;
  float left = std::numeric_limits<float>::max();
  float right = std::numeric_limits<float>::lowest();
  for (size_t q = 0; q < quads; ++q) {
    // The midpoint of two opposite corners is the quad's centre.
    const float centre = (vertices[q * 4].position.x + vertices[q * 4 + 2].position.x) * 0.5f;
    left = std::min(left, centre);
    right = std::max(right, centre);
  }
  const float span = right - left;
  for (size_t q = 0; q < quads; ++q) {
    engine::ui::UIVertex* quad = &vertices[q * 4];
    const glm::vec3 centre = (quad[0].position + quad[2].position) * 0.5f;
    // With a single letter the span is zero; place 0 avoids the division and starts it at once.
    const float place = span > 0.0f ? (centre.x - left) / span : 0.0f;
    // Each letter grows over the last 0.4 of progress left by the stagger. At progress 0.5 the
    // leftmost letter (place 0) gives 1.25, clamped to 1; the middle one gives (0.5 - 0.3) / 0.4 =
    // 0.5; the rightmost gives -0.25, clamped to 0. The last letter starts at 0.6 and ends exactly
    // at 1.
    const float local = std::clamp((m_popProgress - place * kLetterStagger) / (1.0f - kLetterStagger), 0.0f, 1.0f);
    // OutBack overshoots, so a letter grows past its full size before settling; an unstarted one
    // collapses to a point at its centre.
    const float scale = local <= 0.0f ? 0.0f : engine::EvaluateEase(engine::Ease::OutBack, local, 2.6f);
    for (int corner = 0; corner < 4; ++corner) {
      quad[corner].position = centre + (quad[corner].position - centre) * scale;
    }
  }
}

}  // namespace Tolvek
