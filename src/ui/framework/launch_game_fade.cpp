#include "ui/framework/launch_game_fade.h"

#include "config/game_config.h"
#include "data/game_datas.h"
#include "gameplay/flow/game_manager.h"
#include "platform/scene/node.h"
#include "ui/framework/fade_manager.h"
#include "ui/framework/ui_services.h"

namespace Tolvek {

void LaunchGameFade::RemapReferences(const engine::CloneMap& map) { map.Remap(m_img); }

void LaunchGameFade::Awake() {
  if (auto* image = m_img.get()) image->SetAlpha(1.0f);
  m_levelLoaded += GameManager::onLevelLoaded.Subscribe([this] { OnLevelLoaded(); });
  // A level that cannot be built still uncovers the game: the menu tells the player.
  m_levelLoaded += GameManager::onLevelLoadFailed.Subscribe([this](const std::string&) { OnLevelLoaded(); });
}

void LaunchGameFade::Start() {
  // A level built before the cover woke up would otherwise leave the game covered for good.
  if (GameManager::levelLoaded) OnLevelLoaded();
}

void LaunchGameFade::OnDestroy() {
  m_levelLoaded.Clear();
  m_datasReady.Clear();
}

void LaunchGameFade::OnLevelLoaded() {
  // Once lifted the cover stays down: later levels load under the screens' own fades, and
  // covering again then would flash black over the menu that just appeared.
  if (!node().activeSelf()) return;
  if (auto* image = m_img.get()) image->SetAlpha(0.0f);
  if (FadeManager* fades = FadeManager::instance()) fades->ShowBlackScreen();
  m_datasReady.Clear();
  engine::Ref<LaunchGameFade> self(this);
  // Runs at once when the player data is ready already.
  m_datasReady += GameDatas::RegisterOnInitializedCallback([self] {
    if (self) self->Uncover();
  });
}

void LaunchGameFade::Uncover() {
  m_datasReady.Clear();
  engine::Ref<LaunchGameFade> self(this);
  auto done = [self] {
    if (self) self->node().SetActive(false);
  };
  if (FadeManager* fades = FadeManager::instance()) {
    fades->FadeOut(UIServices::Config().ui.fadeTransitionDelay, done, true);
  } else {
    done();
  }
}

}  // namespace Tolvek
