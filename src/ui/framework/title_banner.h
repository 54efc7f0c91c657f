// The title banner at the top of the end-of-level screens: a title and a level text, each
// possibly shown by several texts (a face and its copies), and three animations driven by the
// screen: reset to hidden, show, hide.
//
//   ATitleBanner         the contract; its animations do nothing.
//   AnimatorTitleBanner  plays them on an animation state machine through the triggers "Reset",
//                        "Show" and "Hide" (the states and clips are scene data; the stock banner
//                        of CreateTitleBanner drops in with a bounce and pops its title letter by
//                        letter). An instant show or hide plays the machine a hundred times
//                        faster for `m_instantWFS` seconds, so it reaches the end pose by then.
//   LetterPopText        a text whose letters grow in one after another as its pop progress runs
//                        from 0 to 1 (the banner's title).
#pragma once

#include "platform/animation/animator.h"
#include "platform/canvas/text.h"
#include "platform/scene/component.h"

#include <string>
#include <vector>

namespace Tolvek {

class ATitleBanner : public engine::Component {
 public:
  float showDuration = 0.5f;
  float hideDuration = 0.5f;
  std::vector<engine::Ref<engine::ui::Text>> m_titleTMPArray;
  std::vector<engine::Ref<engine::ui::Text>> m_levelTMPArray;

  // A write goes to every text of the array; a read gives the first text ("" without one).
  std::string TitleTxt() const;
  void SetTitleTxt(const std::string& text);
  std::string LevelTxt() const;
  void SetLevelTxt(const std::string& text);

  virtual void ResetToHiddenAnimation() {}
  virtual void PlayShowAnimation(bool _instant) { (void)_instant; }
  virtual void PlayHideAnimation(bool _instant) { (void)_instant; }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override {}
  void OnDestroy() override {}
};

class AnimatorTitleBanner : public engine::ComponentBase<AnimatorTitleBanner, ATitleBanner> {
 public:
  engine::Ref<engine::Animator> m_animator;
  // How long an instant show or hide runs the machine at speed 100.
  float m_instantWFS = 0.3f;

  void ResetToHiddenAnimation() override;
  void PlayShowAnimation(bool _instant) override;
  void PlayHideAnimation(bool _instant) override;

  void RemapReferences(const engine::CloneMap& map) override;

 private:
  void Fire(const char* trigger);
  void StartInstant();
  engine::Routine InstantCR();
};

class LetterPopText : public engine::ComponentBase<LetterPopText, engine::ui::Text> {
 public:
  // 0: no letter shown; 1: every letter at its size. Letters start left to right.
  float popProgress() const { return m_popProgress; }
  void SetPopProgress(float progress);

  void PopulateMesh(engine::ui::MeshBuilder& mesh, const engine::ui::Rect& rect,
                    const engine::ui::MeshContext& context) override;

 private:
  float m_popProgress = 1.0f;
};

}  // namespace Tolvek
