// Base of the overlays drawn above every panel (the currency bar, the settings button bar). The
// UI manager registers them under their GetType kind and shows or hides them through Visible;
// the base only stores the flag, the overlays override it to animate. Top canvases keep their
// authored active state.
#pragma once

#include "platform/scene/component.h"
#include "ui/framework/ui_kind.h"

namespace Tolvek {

class AUIManager;

class AUITopCanvas : public engine::Component {
 public:
  AUITopCanvas() = default;
  AUITopCanvas(const AUITopCanvas& other);

  virtual bool Visible() const { return m_visible; }
  virtual void SetVisible(bool visible) { m_visible = visible; }
  virtual UIKind GetType() const { return UIKind(typeid(*this)); }

  AUIManager* UIManager() const { return m_UIManager.get(); }
  void SetUIManager(AUIManager* manager);

 protected:
  bool m_visible = false;

 private:
  engine::Ref<AUIManager> m_UIManager;
};

}  // namespace Tolvek
