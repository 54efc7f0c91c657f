// A small scene interface for framework tests: a canvas with a UI manager, three probe panels
// (menu, shop, settings) each with a click blocker and a sliding container, closable and
// non-closable popups, a processing popup and a top canvas. Probes count their shows and hides.
#pragma once

#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/rect_transform_utility.h"
#include "platform/canvas/ui_builder.h"
#include "ui/framework/a_ui_manager.h"
#include "ui/framework/info_popups.h"
#include "ui/framework/move_and_fade_rect_transform.h"

#include <string>

namespace uitest {

using namespace Tolvek;

// Gives framework tests a ready scene: BuildTestUI makes a canvas with a manager, registers
// panels, popups, a top canvas and the processing popup with it, and returns pointers to them in a
// TestUI. Screens are built inactive under an inactive root, which is switched on once the
// manager's lists are filled. The probe templates count shows, and panels also hides, before
// handing over to the framework's own routines, so a test can tell a screen shown again from one
// that never left. The manager here just counts its OnLeaveRootPanel calls.
class TestUIManager final : public engine::ComponentBase<TestUIManager, AUIManager> {
 public:
  int leaveRootCalls = 0;

 protected:
  void OnLeaveRootPanel() override { ++leaveRootCalls; }
};

// Self is the concrete panel, passed on to ComponentBase, so the manager sees MenuPanel and
// ShopPanel as different kinds although they share this body.
template <class Self>
class ProbePanel : public engine::ComponentBase<Self, AUIPanel> {
 public:
  int shows = 0;
  int hides = 0;
  // Set to false, it makes the panel refuse an unforced Back.
  bool acceptsBack = true;
  bool OnBackAction() override { return acceptsBack; }

 protected:
  engine::Routine ShowPanelCR(float delay, bool instant) override {
    // Counted when the routine starts, not when it ends, so a show that is cut short still counts.
    ++shows;
    co_await AUIPanel::ShowPanelCR(delay, instant);
  }
  engine::Routine HidePanelCR(float delay, bool instant) override {
    ++hides;
    co_await AUIPanel::HidePanelCR(delay, instant);
  }
};
class MenuPanel final : public ProbePanel<MenuPanel> {};
class ShopPanel final : public ProbePanel<ShopPanel> {};
class SettingsPanel final : public ProbePanel<SettingsPanel> {};
// Left out of BuildTestUI, so a lookup of this kind fails.
class UnregisteredPanel final : public ProbePanel<UnregisteredPanel> {};

// Base decides how Back treats the popup: A and B derive from AClosablePopup and close, while
// StickyPopup is a plain AUIPopup and stays unless forced.
template <class Self, class Base>
class ProbePopup : public engine::ComponentBase<Self, Base> {
 public:
  int shows = 0;

 protected:
  engine::Routine ShowPopupCR(float delay, bool instant) override {
    ++shows;
    co_await Base::ShowPopupCR(delay, instant);
  }
};
class PopupA final : public ProbePopup<PopupA, AClosablePopup> {};
class PopupB final : public ProbePopup<PopupB, AClosablePopup> {};
class StickyPopup final : public ProbePopup<StickyPopup, AUIPopup> {};

class TestTopCanvas final : public engine::ComponentBase<TestTopCanvas, AUITopCanvas> {};

// A node for a screen: inactive before its components are added, as authored screens are.
inline engine::Node* ScreenNode(engine::Node& parent, const std::string& name) {
  engine::Node* node = engine::ui::CreateStretchedNode(parent, name);
  node->SetActive(false);
  return node;
}

template <class T>
T* AddPanel(engine::Node& parent, const std::string& name) {
  engine::Node* node = ScreenNode(parent, name);
  engine::Node* blocker = engine::ui::CreateStretchedNode(*node, "Blocker");
  engine::ui::AddImage(*blocker, glm::vec4(0.0f));
  // Starts lowered, so a panel can be clicked from its first show on, until a hide raises the
  // blocker.
  blocker->SetActive(false);
  engine::Node* container = engine::ui::CreateStretchedNode(*node, "Container");
  auto* group = container->AddComponent<engine::ui::CanvasGroup>();
  auto* mover = container->AddComponent<MoveAndFadeRectTransform>();
  mover->m_canvasGroup = group;
  mover->m_rectTfm = container->GetComponent<engine::ui::RectTransform>();
  mover->m_HideOffset = {0.0f, -400.0f};
  auto* panel = node->AddComponent<T>();
  panel->m_blockClickGO = blocker;
  panel->m_containerMoveArray.emplace_back(mover);
  return panel;
}

// Without a blocker m_blockClickGO is not set, and SetCanClick(false) then has no effect on
// CanClick.
template <class T>
T* AddPopup(engine::Node& parent, const std::string& name, bool withBlocker = true) {
  engine::Node* node = ScreenNode(parent, name);
  auto* popup = node->AddComponent<T>();
  if (withBlocker) {
    engine::Node* blocker = engine::ui::CreateStretchedNode(*node, "Blocker");
    engine::ui::AddImage(*blocker, glm::vec4(0.0f));
    blocker->SetActive(false);
    popup->m_blockClickGO = blocker;
  }
  return popup;
}

// Plain pointers that own nothing; they are good for as long as the scene keeps its nodes.
struct TestUI {
  engine::Node* root = nullptr;
  TestUIManager* manager = nullptr;
  MenuPanel* menu = nullptr;
  ShopPanel* shop = nullptr;
  SettingsPanel* settings = nullptr;
  PopupA* a = nullptr;
  PopupB* b = nullptr;
  StickyPopup* sticky = nullptr;
  ProcessingPopup* processing = nullptr;
  TestTopCanvas* top = nullptr;
};

// Built under an inactive root, then woken at once (the manager first, as a loaded scene does).
inline TestUI BuildTestUI(engine::Scene& scene) {
  TestUI ui;
  ui.root = engine::ui::CreateCanvasNode(scene, "UI");
  ui.root->SetActive(false);
  ui.root->GetComponent<engine::ui::Canvas>()->screenSizeOverride = {1080, 1920};
  ui.manager = ui.root->AddComponent<TestUIManager>();
  ui.menu = AddPanel<MenuPanel>(*ui.root, "MainPanel");
  ui.shop = AddPanel<ShopPanel>(*ui.root, "ShopPanel");
  ui.settings = AddPanel<SettingsPanel>(*ui.root, "SettingsPanel");
  ui.a = AddPopup<PopupA>(*ui.root, "PopupA");
  ui.b = AddPopup<PopupB>(*ui.root, "PopupB");
  ui.sticky = AddPopup<StickyPopup>(*ui.root, "StickyPopup");
  engine::Node* processingNode = ScreenNode(*ui.root, "ProcessingPopup");
  ui.processing = processingNode->AddComponent<ProcessingPopup>();
  engine::Node* label = engine::ui::CreateStretchedNode(*processingNode, "Message");
  ui.processing->m_message = engine::ui::AddText(*label, "", 48, glm::vec4(1.0f));
  engine::Node* topNode = engine::ui::CreateStretchedNode(*ui.root, "TopBar");
  ui.top = topNode->AddComponent<TestTopCanvas>();

  // The lists must be complete before the root is switched on below. The registries are built from
  // them then, and a later change to a list does not reach them.
  ui.manager->AddPanel(ui.menu);
  ui.manager->AddPanel(ui.shop);
  ui.manager->AddPanel(ui.settings);
  ui.manager->AddPopup(ui.a);
  ui.manager->AddPopup(ui.b);
  ui.manager->AddPopup(ui.sticky);
  ui.manager->AddTopCanvas(ui.top);
  // Handed over apart from the popup list, as this popup never becomes the active one.
  ui.manager->SetProcessingPopup(ui.processing);
  ui.root->SetActive(true);
  return ui;
}

// Screen point at the centre of a node's rectangle.
inline glm::vec2 CentreOf(engine::Node& node) {
  auto* rect = node.GetComponent<engine::ui::RectTransform>();
  // Brings the layout up to date, so the corners are right even if no frame has run since the node
  // was made or moved. The node must have a RectTransform.
  if (auto* canvas = rect->canvas()) canvas->ForceUpdate();
  const auto corners = rect->GetWorldCorners();
  // Corners 0 and 2 lie opposite each other, so their mean is the centre: (0, 0) and (420, 160)
  // give (210, 80).
  return glm::vec2((corners[0] + corners[2]) * 0.5f);
}

}  // namespace uitest
