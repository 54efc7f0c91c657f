// Base of the modal popups, and the closable and confirm variants. A popup is shown by its
// scene's UI manager; enabling its node raises the process-wide `onPopupOpened` (which makes it
// the manager's active popup) and disabling it raises `onPopupClosed`, then runs and clears
// `onClosed`. Showing and hiding are timed sequences (0.4 s each unless a screen sets otherwise)
// during which CanClick is false; the instant flag does not shorten a hide.
//
// Subclasses that override Awake, OnEnable or OnDisable call the base versions first.
#pragma once

#include "platform/events/event.h"
#include "platform/routine/routine.h"
#include "platform/scene/component.h"

#include <functional>

namespace Tolvek {

class AUIManager;
class PushButton;
struct GameSettings;
struct GameAssets;
class GameDatas;

class AUIPopup : public engine::Component {
 public:
  AUIPopup() = default;
  AUIPopup(const AUIPopup& other);

  static inline engine::Event<AUIPopup*> onPopupOpened;
  static inline engine::Event<AUIPopup*> onPopupClosed;
  // Run and cleared when the popup is disabled.
  std::function<void()> onClosed;

  // Scene data.
  float m_showDuration = 0.4f;
  float m_hideDuration = 0.4f;
  engine::Ref<engine::Node> m_blockClickGO;  // optional

  AUIManager* UIManager() const { return m_UIManager.get(); }
  void SetUIManager(AUIManager* manager);

  // Whether the back key and CloseActivePopup(false) may close it (false in the base).
  virtual bool IsClosable() { return false; }
  virtual void ResetToHiddenValue() {}

  // Starts the show sequence (stopping any running one), whatever the node's state.
  void ShowPopup(float delay, bool instant);
  // Starts the hide sequence when the node is active.
  void Close(float delay = 0.0f, bool instant = false);
  bool isShowing() const { return m_showCoroutine.IsRunning(); }
  bool isHiding() const { return m_hideCoroutine.IsRunning(); }

  // True without a blocker, else exactly when the blocker is down; written only with a blocker.
  bool CanClick() const;
  void SetCanClick(bool canClick);

  static const GameSettings& gameConfig();
  static GameAssets& gameAssets();
  static GameDatas& gameData();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  virtual engine::Routine ShowPopupCR(float delay, bool instant);
  virtual void OnShowFinished();  // CanClick true
  virtual engine::Routine HidePopupCR(float delay, bool instant);
  virtual void OnHideFinished();  // deactivates the node

  engine::RoutineHandle m_showCoroutine;
  engine::RoutineHandle m_hideCoroutine;
  engine::WaitForSeconds m_showDurationWFS{0.4f};
  engine::WaitForSeconds m_hideDurationWFS{0.4f};

 private:
  engine::Ref<AUIManager> m_UIManager;
};

// A popup with an optional close button; the back key may close it.
class AClosablePopup : public AUIPopup {
 public:
  AClosablePopup() = default;
  AClosablePopup(const AClosablePopup& other);

  engine::Ref<PushButton> m_closeButton;  // optional

  bool IsClosable() override { return true; }
  // Close(0, false).
  virtual void OnCloseButtonPressed();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  int m_closeListener = 0;
};

// A question with accept and decline buttons. Accepting runs `onConfirm` (kept); every other way
// out (decline button, close, back key, hide) runs `onDecline` once and clears it. Neither button
// closes the popup by itself; subclasses do.
class AConfirmPopup : public AClosablePopup {
 public:
  AConfirmPopup() = default;
  AConfirmPopup(const AConfirmPopup& other);

  engine::Ref<PushButton> m_acceptButton;
  engine::Ref<PushButton> m_declineButton;
  std::function<void()> onConfirm;
  std::function<void()> onDecline;

  virtual void OnAcceptButtonPressed();
  virtual void OnDeclineButtonPressed();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnHideFinished() override;

 private:
  int m_acceptListener = 0;
  int m_declineListener = 0;
};

}  // namespace Tolvek
