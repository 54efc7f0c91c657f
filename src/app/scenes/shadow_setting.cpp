/*
 * Rereads the shadow flag on every settings event and writes it to the light on the same node;
 * without a light or settings nothing changes.
 */
#include "app/scenes/shadow_setting.h"

#include "data/game_datas.h"
#include "platform/render/light.h"
#include "platform/scene/node.h"

namespace Tolvek {

void ShadowSetting::Awake() {
  m_subscriptions += GameDatas::onShadowSettingUpdated.Subscribe([this] { Apply(); });
}

void ShadowSetting::Apply() {
  auto* light = node().GetComponent<engine::Light>();
  if (!light || !datas) return;
  light->shadows = datas->enableShadow() ? engine::LightShadows::Soft : engine::LightShadows::None;
}

}  // namespace Tolvek
