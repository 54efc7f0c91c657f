// The object templates of the characters and their effects, registered with the gameplay's:
// "BonusCharacter" (a worker in the look of its index: "BonusCharacter" is look 0), the crush
// burst under the catalogue's `crushCharacterBonusParticles` name, "CoinCollectible", and the
// effects "Splash", "Smoke" and "Confetti".
#pragma once

namespace Tolvek {

struct GameAssets;
class TemplateRegistry;

void RegisterCharacterTemplates(TemplateRegistry& registry, const GameAssets& assets);

}  // namespace Tolvek
