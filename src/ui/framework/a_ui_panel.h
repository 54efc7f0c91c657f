// Base of the full-screen panels (main menu, game HUD, win panel, shop, settings, …). A panel is
// opened and closed by its scene's UI manager; showing and hiding are timed sequences with a start
// delay and a duration (0.4 s unless a screen sets otherwise) during which the click blocker
// swallows taps. Screens override the steps they need and call the base versions where the
// contract says so.
//
// States: hidden (node inactive, containers at hidden values), showing, shown (blocker down),
// hiding (blocker up; the node is deactivated when the hide ends, then the close callback runs).
// Only an active node runs sequences; deactivating it abandons them.
//
// Subclasses that override Awake call AUIPanel::Awake first (it makes the duration waits and
// resets the containers to their hidden values).
#pragma once

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "ui/framework/move_and_fade_rect_transform.h"
#include "ui/framework/ui_kind.h"

#include <functional>
#include <vector>

namespace Tolvek {

class AUIManager;
struct GameSettings;
struct ApplicationSettings;
struct GameAssets;
class GameDatas;

class AUIPanel : public engine::Component {
 public:
  AUIPanel() = default;
  AUIPanel(const AUIPanel& other);

  // Run and cleared when the hide sequence ends. Append with AppendOnCloseAnimationFinished.
  std::function<void()> OnCloseAnimationFinishedAction;
  void AppendOnCloseAnimationFinished(std::function<void()> step);

  // Scene data.
  float m_showDuration = 0.4f;
  float m_hideDuration = 0.4f;
  std::vector<engine::Ref<MoveAndFadeRectTransform>> m_containerMoveArray;
  engine::Ref<engine::Node> m_blockClickGO;

  AUIManager* UIManager() const { return m_UIManager.get(); }
  void SetUIManager(AUIManager* manager);

  // The kind the UI manager registers this panel under (its own class by default).
  virtual UIKind GetType() const { return UIKind(typeid(*this)); }
  // False keeps the back key on this panel from reaching the history or the root hook.
  virtual bool OnBackAction() { return true; }
  virtual void ResetToHiddenValue();
  virtual void SetContainerVisible(bool visible, bool instant);
  virtual void Close(float delay = 0.0f, bool instant = false);

  void ShowPanel(float delay, bool instant);
  void HidePanel(float delay, bool instant);
  bool isShowing() const { return m_showCoroutine.IsRunning(); }
  bool isHiding() const { return m_hideCoroutine.IsRunning(); }

  // True exactly when the click blocker is down; writing true lowers it, false raises it.
  bool CanClick() const;
  void SetCanClick(bool canClick);

  // Read-only conveniences (valid while the application manager is live).
  static const GameSettings& gameConfig();
  static const ApplicationSettings& appConfig();
  static GameAssets& gameAssets();
  static GameDatas& gameData();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;

  virtual engine::Routine ShowPanelCR(float delay, bool instant);
  // Lowers the click blocker.
  virtual void OnShowFinished();
  virtual engine::Routine HidePanelCR(float delay, bool instant);
  // Deactivates the node, then runs and clears OnCloseAnimationFinishedAction.
  virtual void OnHideFinished();

  engine::RoutineHandle m_showCoroutine;
  engine::RoutineHandle m_hideCoroutine;
  // Made once at creation: later changes of the durations do not change them.
  engine::WaitForSeconds m_showDurationWFS{0.4f};
  engine::WaitForSeconds m_hideDurationWFS{0.4f};

 private:
  engine::Ref<AUIManager> m_UIManager;
};

}  // namespace Tolvek
