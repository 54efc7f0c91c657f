// Keeps the sun's shadows on the player's quality setting (the settings' LOW drops them, MID casts
// soft shadows), at once when the setting changes. Sits on the sun's node.
#pragma once

#include "platform/events/event.h"
#include "platform/scene/component.h"

namespace Tolvek {

class GameDatas;

class ShadowSetting : public engine::ComponentBase<ShadowSetting> {
 public:
  const GameDatas* datas = nullptr;  // the player's settings (nullptr: shadows stay as authored)

  void Apply();

 protected:
  void Awake() override;
  void Start() override { Apply(); }
  void OnDestroy() override { m_subscriptions.Clear(); }

 private:
  engine::SubscriptionBag m_subscriptions;
};

}  // namespace Tolvek
