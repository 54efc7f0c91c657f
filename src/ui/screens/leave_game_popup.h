// The small question "leave the game?" that back opens at the root of the panel history:
// accepting quits the application. Declining only runs the decline callback (the opener sets
// none), so the question is left by its close button (the scene's "stay") or the back key; each
// way out other than accepting counts as one decline.
#pragma once

#include "platform/canvas/image.h"
#include "ui/framework/a_ui_popup.h"

#include <functional>

namespace Tolvek {

class LeaveGamePopup : public engine::ComponentBase<LeaveGamePopup, AConfirmPopup> {
 public:
  // How the application quits (the scene manager's quit); set by the scene's builder.
  std::function<void()> quitApplication;

  void OnAcceptButtonPressed() override;

  // Scene data: the dim backdrop and the card, animated in and out.
  engine::Ref<engine::ui::Image> m_backdrop;
  engine::Ref<engine::Node> m_card;

 protected:
  engine::Routine ShowPopupCR(float delay, bool instant) override;
  engine::Routine HidePopupCR(float delay, bool instant) override;
};

}  // namespace Tolvek
