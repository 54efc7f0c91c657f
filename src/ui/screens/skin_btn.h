// One item button of the shop: a push button showing an unlockable content's icon and name,
// with a locked overlay and one marker group per way of getting a locked item (rewarded video,
// trophy, premium, VIP, weekly). The shop builds them per page from a template and destroys
// them on every page change; they hold a pointer to a catalogue record that outlives them.
//
// Clicks are told through the class-wide events, so the shop listens once for every button.
// Main thread only.
#pragma once

#include "platform/events/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "ui/framework/push_button.h"

#include <array>

namespace engine::ui {
class Text;
}

namespace Tolvek {

struct UnlockableContent;

class SkinBtn : public engine::ComponentBase<SkinBtn> {
 public:
  // Class-wide events shared by every skin button.
  static inline engine::Event<SkinBtn&> onSkinButtonClicked;
  static inline engine::Event<bool> setCanClickAction;
  static inline engine::Event<> onClickFxSkinBtn;
  static inline engine::Event<> onClickVIPSkinBtn;

  enum Marker { kRewarded, kTrophy, kPremium, kVIP, kWeekly, kMarkerCount };

  // --- scene data
  engine::Ref<PushButton> m_button;
  engine::Ref<engine::Node> m_lockedOverlay;
  std::array<engine::Ref<engine::Node>, kMarkerCount> m_markers{};
  engine::Ref<engine::ui::Text> m_nameText;  // the item's display name (optional)
  engine::Ref<engine::ui::Text> m_rvCountText;  // "1/3" on a rewarded item (optional)
  engine::Ref<engine::Node> m_legendaryFx;      // the looping glow of a legendary item (optional)

  SkinBtn() = default;
  SkinBtn(const SkinBtn& other);

  const UnlockableContent* content() const { return m_content; }
  PushButton* button() const { return m_button.get(); }

  void SetButtonInfo(const UnlockableContent& content);
  void UpdateBtnStatus();
  void SetEquipped(bool equipped);
  void SetHighlighted(bool highlighted);
  bool CompareItem(const UnlockableContent& content) const { return m_content == &content; }
  bool IsUnlocked() const;
  // The unlock animation, then the item equipped; clicks are refused while it plays.
  void UnlockFxAndEquipNewItem();
  bool isEquipped() const { return m_equipped; }
  // The marker group on screen (kMarkerCount when none), for tests and probes.
  int shownMarker() const;

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnDestroy() override;

 private:
  void UpdateRvCount();

  const UnlockableContent* m_content = nullptr;
  bool m_equipped = false;
  bool m_clickSubscribed = false;
};

}  // namespace Tolvek
