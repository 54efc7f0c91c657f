// The preview screen of the meta widgets (see main.cpp).
#pragma once

#include "config/game_assets.h"
#include "data/game_datas.h"
#include "platform/events/event.h"
#include "platform/scene/scene.h"

#include <cstdint>
#include <string>

namespace Tolvek {

// Fills the catalogue and the player data with a coin and a gem balance and builds the screen.
void BuildMetaPreview(engine::Scene& scene, GameAssets& assets, GameDatas& datas,
                      engine::Event<const std::string&, uint64_t>& onCurrencyChange);

}  // namespace Tolvek
