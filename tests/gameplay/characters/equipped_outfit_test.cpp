// The player's equipped items on a level's bonus characters: worn by every character of a level
// built after equipping, changed on the next level built, and never a change to the collapse.
#include "gameplay/characters/bonus_character.h"

#include "gameplay/building/building_element.h"

#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "gameplay/support/gameplay_fixture.h"

#include <fmt/format.h>

#include <set>

namespace {

using namespace gameplaytest;

// Two workers on the ground, the second authored in a look of its own, and a roof beside them.
LevelDescription Site(const std::string& name) {
  LevelDescription site = TinyColumnLevel(name);
  site.pieces[0].position = {-4.0f, 1.5f, 0.0f};
  PieceDescription roof;
  roof.id = "roof";
  roof.size = {1.5f, 1.0f, 1.5f};
  roof.position = {3.0f, 0.5f, 0.0f};
  site.pieces.push_back(roof);
  site.characters.push_back({{0.0f, 0.0f, 0.0f}});
  site.characters.push_back({{1.2f, 0.0f, 0.0f}, 30.0f, "Skin_Firefighter", "Hair_Afro", "Acc_HardHat"});
  return site;
}

std::vector<BonusCharacter*> CharactersOf(const Level& level) {
  return level.node().GetComponentsInChildren<BonusCharacter>();
}

size_t Pieces(const CharacterModel& model, const std::string& prefix) {
  size_t count = 0;
  for (engine::MeshRenderer* r : model.Renderers()) count += r->node().name().rfind(prefix, 0) == 0 ? 1 : 0;
  return count;
}

engine::Color Shirt(const CharacterModel& model) {
  return model.bodyParts.middleSpine->FindChild("Torso")->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color();
}

engine::Color ShirtOf(const CharacterLook& look) { return Shirt(*MakeCharacter(look)->GetComponent<CharacterModel>()); }

class EquippedOutfitTest : public GameplayTest {};

TEST_F(EquippedOutfitTest, ALevelBuiltAfterEquippingWearsTheItemsAndTheNextLevelShowsAChange) {
  const EquippedOutfit ninja{"Skin_Ninja", "Hair_Mohawk", "Acc_Headphones"};
  const EquippedOutfit astronaut{"Skin_Astronaut", "Hair_Afro", "Acc_PartyCrown"};
  levels->Add(Site("site"));
  const LevelDescription* site = levels->Description("site").Value();

  // Nothing equipped: each keeps the look its level gives it.
  Level* plain = BuildLevel(*site);
  Frames(1);
  std::vector<CharacterLook> ownLooks;
  for (BonusCharacter* c : CharactersOf(*plain)) ownLooks.push_back(c->m_renderer->look());
  ASSERT_EQ(ownLooks.size(), 2u);
  EXPECT_EQ(ownLooks[1].skin, "Skin_Firefighter");

  struct Case {
    const char* what;
    EquippedOutfit outfit;
  };
  const Case cases[] = {
      {"a level built after equipping wears the items", ninja},
      {"the next level after a change wears the new ones", astronaut},
  };
  Level* previous = plain;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    equipment.outfit = c.outfit;
    // The level of the last build does not change under the player's eyes...
    for (BonusCharacter* shown : CharactersOf(*previous)) EXPECT_NE(shown->m_renderer->look().skin, c.outfit.skin);
    engine::Destroy(&previous->node());
    Frames(1);
    // ... the next one built wears the outfit, on every character, authored look or not.
    Level* next = BuildLevel(*site);
    Frames(1);
    const auto characters = CharactersOf(*next);
    ASSERT_EQ(characters.size(), 2u);
    std::set<int> tones;
    for (size_t i = 0; i < characters.size(); ++i) {
      const CharacterModel& model = *characters[i]->m_renderer;
      EXPECT_EQ(model.look().skin, c.outfit.skin);
      EXPECT_EQ(model.look().haircut, c.outfit.haircut);
      EXPECT_EQ(model.look().accessory, c.outfit.accessory);
      tones.insert(model.look().skinTone);
      EXPECT_EQ(model.look().skinTone, ownLooks[i].skinTone) << "the skin tone is the character's own";
      // Drawn, not only named: the skin's colours and the accessory's pieces, nothing of the old look.
      EXPECT_EQ(Shirt(model), ShirtOf({c.outfit.skin, c.outfit.haircut, c.outfit.accessory}));
      EXPECT_GT(Pieces(model, "Outfit_Accessory"), 0u);
      EXPECT_EQ(Pieces(model, "Outfit_Accessory"),
                Pieces(*MakeCharacter({c.outfit.skin, c.outfit.haircut, c.outfit.accessory})->GetComponent<CharacterModel>(),
                       "Outfit_Accessory"));
    }
    EXPECT_EQ(tones.size(), 2u) << "the crowd still differs in its faces";
    previous = next;
  }
}

TEST_F(EquippedOutfitTest, AnItemLeftUnsaidKeepsTheCharactersOwnOfThatKind) {
  equipment.outfit = {"Skin_Chef", "", ""};
  Level* level = BuildLevel(Site("site"));
  Frames(1);
  const auto characters = CharactersOf(*level);
  ASSERT_EQ(characters.size(), 2u);
  const CharacterLook& authored = characters[1]->m_renderer->look();
  EXPECT_EQ(authored.skin, "Skin_Chef");
  EXPECT_EQ(authored.haircut, "Hair_Afro");
  EXPECT_EQ(authored.accessory, "Acc_HardHat");
}

// One crush in a world of its own: a brick dropped on the first worker of the site, then 3 s of
// simulation; the hash covers every ragdoll part, every piece and the brick.
struct CrushRun : GameplayTest {
  void TestBody() override {}
  uint64_t Crush(const EquippedOutfit& outfit, std::string* firstSkin) {
    equipment.outfit = outfit;
    Level* level = BuildLevel(Site("site"));
    Frames(1);
    const auto characters = CharactersOf(*level);
    EXPECT_EQ(characters.size(), 2u);
    if (characters.size() != 2u) return 0;
    *firstSkin = characters[0]->m_renderer->look().skin;
    level->ActivateBuildingPhysics(true);
    engine::Node* brick = scene->CreateNode("Brick");
    brick->SetPosition(characters[0]->node().position() + glm::vec3(0.3f, 2.7f, 0.0f));
    brick->AddComponent<engine::BoxCollider>(glm::vec3(0.5f));
    brick->AddComponent<engine::Rigidbody>()->SetVelocity({1.5f, -6.0f, 0.0f});
    Seconds(3.0f);
    EXPECT_TRUE(characters[0]->crushed());
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&](const engine::Node& node) {
      const glm::vec3 p = node.position();
      const glm::quat q = node.rotation();
      const auto* bytes = reinterpret_cast<const unsigned char*>(&p);
      for (size_t i = 0; i < sizeof p; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
      bytes = reinterpret_cast<const unsigned char*>(&q);
      for (size_t i = 0; i < sizeof q; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    for (BonusCharacter* c : characters) {
      for (engine::Node* part : c->m_renderer->bodyParts.All()) mix(*part);
    }
    for (const auto& element : level->m_buildingElements) {
      if (element) mix(element->node());
    }
    mix(*brick);
    return hash;
  }
};

TEST(EquippedOutfitCollapse, IsTheSameWhateverThePlayerWears) {
  struct Case {
    const char* what;
    EquippedOutfit outfit;
  };
  const Case cases[] = {
      {"nothing equipped", {}},
      {"a plain outfit", {"Skin_Classic", "Hair_Buzz", "Acc_Cap"}},
      {"a tall and heavy-looking one", {"Skin_Knight", "Hair_Flame", "Acc_WizardHat"}},
  };
  uint64_t first = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string skin;
    const uint64_t hash = CrushRun().Crush(c.outfit, &skin);
    if (!c.outfit.skin.empty()) {
      EXPECT_EQ(skin, c.outfit.skin) << "the outfit was worn";
    }
    if (first == 0) {
      first = hash;
    } else {
      EXPECT_EQ(hash, first) << fmt::format("crush hash 0x{:016x} against 0x{:016x}", hash, first);
    }
  }
}

}  // namespace
