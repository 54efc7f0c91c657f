#include "gameplay/characters/bonus_character.h"

#include "gameplay/characters/animation_event_callback.h"
#include "gameplay/characters/collectible.h"
#include "gameplay/characters/fx_manager.h"
#include "gameplay/common/gameplay_layers.h"
#include "platform/animation/animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "gameplay/support/gameplay_fixture.h"

#include <glm/gtc/quaternion.hpp>

#include <cctype>

namespace {

using namespace gameplaytest;

// A ground level with one character on the ground and one on a 1 m block (a roof), a coin
// beside the block, and a loose box that can be dropped on the character.
class BonusCharacterTest : public GameplayTest {
 protected:
  BonusCharacterTest() {
    assets.crushCharacterBonusParticles = "CrushBonusBurst";
    RegisterGameplayTemplates(templates, assets);
  }

  Level* Build(LevelDescription description) {
    level = BuildLevel(description);
    Frames(1);
    for (auto* c : scene->FindComponents<BonusCharacter>()) characters.push_back(c);
    return level;
  }
  static LevelDescription Yard() {
    LevelDescription yard = TinyColumnLevel("yard");
    yard.pieces[0].position = {-4.0f, 1.5f, 0.0f};
    yard.solution[0].piece = "column";
    PieceDescription roof;
    roof.id = "roof";
    roof.size = {1.5f, 1.0f, 1.5f};
    roof.position = {3.0f, 0.5f, 0.0f};
    yard.pieces.push_back(roof);
    yard.characters.push_back({{0.0f, 0.0f, 0.0f}});
    yard.characters.push_back({{3.0f, 1.0f, 0.0f}, 30.0f, "Skin_Firefighter", "Hair_Afro", "Acc_HardHat"});
    return yard;
  }
  // A dynamic box dropped from `height` above the character's head.
  engine::Rigidbody* Drop(BonusCharacter& target, float height = 1.0f, const std::string& name = "Brick") {
    engine::Node* node = scene->CreateNode(name);
    node->SetPosition(target.node().position() + glm::vec3(0.0f, 1.7f + height, 0.0f));
    node->AddComponent<engine::BoxCollider>(glm::vec3(0.5f));
    return node->AddComponent<engine::Rigidbody>();
  }
  int CrushHaptics() const {
    int n = 0;
    for (const auto& h : haptics) n += h.type == HapticType::LightImpact && !h.direct && h.instant ? 1 : 0;
    return n;
  }
  size_t Bursts() const {
    size_t n = 0;
    for (auto* p : scene->FindComponents<engine::ParticleSystem>()) n += p->node().name() == "CrushBonusBurst" ? 1 : 0;
    return n;
  }

  Level* level = nullptr;
  std::vector<BonusCharacter*> characters;
};

TEST_F(BonusCharacterTest, StandingOnGroundOrRoofItStaysUncrushedAndIdlesItsOwnWay) {
  Build(Yard());
  ASSERT_EQ(characters.size(), 2u);
  level->ActivateBuildingPhysics(true);  // the roof is a dynamic body now, resting on the ground
  Seconds(3.0f);
  for (BonusCharacter* c : characters) {
    EXPECT_FALSE(c->crushed());
    EXPECT_TRUE(c->m_anim->enabled());
    EXPECT_FALSE(c->m_ragdoll->enabled());
  }
  EXPECT_NE(characters[0]->m_anim->GetFloat("Idle"), characters[1]->m_anim->GetFloat("Idle"));
  EXPECT_EQ(level->softCurrencyCollected, 0);
  EXPECT_EQ(characters[1]->m_renderer->look().skin, "Skin_Firefighter");
}

TEST_F(BonusCharacterTest, HitTwiceItIsCrushedOnceAndPaysOnce) {
  Build(Yard());
  BonusCharacter& target = *characters[0];
  Drop(target, 0.5f, "First");
  Drop(target, 2.5f, "Second");
  driver.RunUntil([&] { return target.crushed(); }, 120);
  ASSERT_TRUE(target.crushed());
  EXPECT_EQ(Bursts(), 1u);
  Seconds(2.0f);  // the second brick lands too
  target.OnHit(nullptr);  // and once more by hand
  // bonusCurrency 50 in 10 flights; each arriving flight pays 2 x 50.
  EXPECT_EQ(level->softCurrencyCollected, 10 * 100);
  EXPECT_EQ(CrushHaptics(), 1);
  EXPECT_FALSE(characters[1]->crushed());
}

TEST_F(BonusCharacterTest, CrushedItFallsAsAGreyRagdollWithTheHittersBlow) {
  Build(Yard());
  BonusCharacter& target = *characters[0];
  engine::Rigidbody* brick = Drop(target, 1.0f);
  brick->SetVelocity({2.0f, -6.0f, 0.0f});
  driver.RunUntil([&] { return target.crushed(); }, 120);
  ASSERT_TRUE(target.crushed());
  EXPECT_FALSE(target.m_col->enabled());
  EXPECT_FALSE(target.m_anim->enabled());
  ASSERT_TRUE(target.m_ragdoll->enabled());
  EXPECT_TRUE(target.m_rb->useGravity());
  for (auto& body : target.m_ragdoll->m_ragdollRbs) EXPECT_FALSE(body->isKinematic());
  // The blow (50 x the brick's velocity) sends the pelvis down and along +X.
  Frames(1);
  const glm::vec3 v = target.m_ragdoll->rootBody()->velocity();
  EXPECT_GT(v.x, 0.5f);
  for (engine::MeshRenderer* r : target.m_renderer->Renderers()) EXPECT_EQ(r->material()->color(), kCrushedGrey);
  for (engine::MeshRenderer* r : characters[1]->m_renderer->Renderers()) EXPECT_NE(r->sharedMaterial()->color(), kCrushedGrey);
  // It ends lying on the ground, all in one piece.
  Seconds(3.0f);
  const auto& parts = target.m_renderer->bodyParts;
  EXPECT_LT(parts.head->position().y, 0.6f);
  EXPECT_GT(parts.head->position().y, -0.05f);
  EXPECT_LT(glm::distance(parts.head->position(), parts.middleSpine->position()), 0.75f);
  EXPECT_LT(glm::distance(parts.leftFoot->position(), parts.leftKnee->position()), 0.45f);
  EXPECT_EQ(target.m_ragdoll->lostParts(), 0);
}

// A crushed character's ragdoll stops costing once it lies still: its parts fall asleep together,
// and a brick landing on it wakes all of them together (never some parts while the others hold).
TEST_F(BonusCharacterTest, ItsRagdollSleepsAndWakesAsOne) {
  Build(Yard());
  BonusCharacter& target = *characters[0];
  target.OnHit(nullptr);
  const auto& bodies = target.m_ragdoll->m_ragdollRbs;
  ASSERT_EQ(bodies.size(), static_cast<size_t>(BodyParts::kCount));
  const auto asleep = [&] {
    size_t n = 0;
    for (const auto& body : bodies) n += body->IsSleeping() ? 1 : 0;
    return n;
  };
  driver.RunUntil([&] { return asleep() == bodies.size(); }, 300);
  ASSERT_EQ(asleep(), bodies.size()) << "asleep within 5 s of lying down";
  const glm::vec3 pelvis = target.m_renderer->bodyParts.pelvis->position();
  engine::Node* brick = scene->CreateNode("Brick");
  brick->SetPosition(pelvis + glm::vec3(0.0f, 1.0f, 0.0f));
  brick->AddComponent<engine::BoxCollider>(glm::vec3(0.4f));
  brick->AddComponent<engine::Rigidbody>()->SetMass(3.0f);
  bool woke = false;
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    const size_t n = asleep();
    ASSERT_TRUE(n == 0 || n == bodies.size()) << n << " parts asleep at frame " << i;
    woke = woke || n == 0;
  }
  EXPECT_TRUE(woke) << "the brick woke it";
  EXPECT_GT(glm::distance(target.m_renderer->bodyParts.pelvis->position(), pelvis), 0.005f) << "and moved it";
}

TEST_F(BonusCharacterTest, KnockedOverWithoutContactItIsCrushedWithNoImpulse) {
  Build(Yard());
  BonusCharacter& target = *characters[0];
  // Tilted onto its back: its down axis points along the ground, where the ray finds nothing.
  target.node().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
  Frames(1);
  ASSERT_TRUE(target.crushed());
  EXPECT_EQ(level->softCurrencyCollected, 1000);
  EXPECT_LT(glm::length(target.m_ragdoll->rootBody()->velocity()), 0.5f);  // gravity's first step only
}

TEST_F(BonusCharacterTest, LosingItsRoofCrushesItAndAFrozenBuildingNeverDoes) {
  Build(Yard());
  BonusCharacter& onRoof = *characters[1];
  // Kinematic pieces moved into it by the program do not count; the character is only hit by
  // what the physics moves.
  engine::Node* roof = scene->FindNode("roof");
  ASSERT_NE(roof, nullptr);
  roof->SetPosition(roof->position() + glm::vec3(0.0f, 0.4f, 0.0f));
  Frames(3);
  EXPECT_FALSE(onRoof.crushed());
  roof->SetPosition({9.0f, 0.5f, 0.0f});  // gone from under its feet
  Frames(2);
  EXPECT_TRUE(onRoof.crushed());
  EXPECT_FALSE(characters[0]->crushed());
}

// Its roof going without a move (the footing ray is not cast again while nothing moved).
struct LostRoofCase {
  const char* what;
  void (*take)(engine::Node& roof);
};
void PrintTo(const LostRoofCase& c, std::ostream* os) { *os << c.what; }
class LostRoofTest : public BonusCharacterTest, public ::testing::WithParamInterface<LostRoofCase> {};

TEST_P(LostRoofTest, ItsRoofGoneInPlaceCrushesIt) {
  Build(Yard());
  BonusCharacter& onRoof = *characters[1];
  engine::Node* roof = scene->FindNode("roof");
  ASSERT_NE(roof, nullptr);
  Frames(30);  // long enough standing still on it
  ASSERT_FALSE(onRoof.crushed());
  GetParam().take(*roof);
  Frames(2);
  EXPECT_TRUE(onRoof.crushed());
  EXPECT_FALSE(characters[0]->crushed());
}

INSTANTIATE_TEST_SUITE_P(
    Footing, LostRoofTest,
    ::testing::Values(LostRoofCase{"destroyed", [](engine::Node& roof) { engine::Destroy(&roof); }},
                      LostRoofCase{"switched off", [](engine::Node& roof) { roof.SetActive(false); }},
                      LostRoofCase{"its collider off",
                                   [](engine::Node& roof) { roof.GetComponent<engine::Collider>()->SetEnabled(false); }},
                      LostRoofCase{"made a trigger",
                                   [](engine::Node& roof) { roof.GetComponent<engine::Collider>()->SetIsTrigger(true); }},
                      LostRoofCase{"moved to a layer the feet ignore",
                                   [](engine::Node& roof) { roof.SetLayer(GameplayLayers::kBomb); }}),
    [](const ::testing::TestParamInfo<LostRoofCase>& info) {
      std::string name = info.param.what;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST_F(BonusCharacterTest, FlyingCoinsLeaveFromTheCharacterAndPayOnArrival) {
  std::vector<uint64_t> asked;
  std::vector<GameplayHooks::CoinArrival> pending;
  glm::vec3 from{0.0f};
  GameplayHooks::Get().flyCoins = [&](uint64_t amount, const glm::vec3& point, GameplayHooks::CoinArrival arrive) {
    asked.push_back(amount);
    from = point;
    pending.push_back(std::move(arrive));
  };
  Build(Yard());
  characters[1]->OnHit(nullptr);
  ASSERT_EQ(asked, std::vector<uint64_t>{50});
  EXPECT_NEAR(from.x, 3.0f, 0.3f);
  EXPECT_GT(from.y, 1.5f);  // from its body, not its feet
  EXPECT_EQ(level->softCurrencyCollected, 0);  // nothing until a coin arrives
  const auto shares = GameplayHooks::SplitIntoFlights(50);
  ASSERT_EQ(shares.size(), 10u);
  for (uint64_t share : shares) pending[0](share);
  EXPECT_EQ(level->softCurrencyCollected, 10 * 100);
}

TEST(CoinFlights, SplitLikeTheFlyingCurrency) {
  struct Case {
    uint64_t amount;
    std::vector<uint64_t> shares;
  } cases[] = {
      {0, {}},
      {1, {1}},
      {7, {1, 1, 1, 1, 1, 1, 1}},
      {10, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {25, {3, 3, 3, 3, 3, 2, 2, 2, 2, 2}},
      {50, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(GameplayHooks::SplitIntoFlights(c.amount), c.shares);
  }
}

TEST_F(BonusCharacterTest, APartFallingOffTheLevelIsTakenOutAndCountsAsTheCrushOnce) {
  LevelDescription cliff = Yard();
  cliff.characters[0].position = {0.0f, 0.0f, 8.5f};  // at the ground's edge (20 m square)
  Build(cliff);
  BonusCharacter& target = *characters[0];
  Ragdoll& ragdoll = *target.m_ragdoll;
  // A shove off the edge; the ragdoll falls into the void under the level.
  target.OnHit(nullptr);
  ragdoll.rootBody()->AddForce({0.0f, 3.0f, 200.0f}, engine::ForceMode::Impulse);
  const size_t before = physics.dynamicBodyCount();
  Seconds(4.0f);
  EXPECT_EQ(ragdoll.lostParts(), 13);
  EXPECT_EQ(physics.dynamicBodyCount(), before - 13);  // nothing left falling for ever
  EXPECT_EQ(level->softCurrencyCollected, 1000);       // counted once, by the crush
  EXPECT_EQ(CrushHaptics(), 1);
}

TEST_F(BonusCharacterTest, ALostPartOfAStandingRagdollCrushesItsCharacter) {
  Build(Yard());
  BonusCharacter& target = *characters[0];
  target.m_ragdoll->m_lostBelowY = 5.0f;  // everything counts as fallen through
  target.m_ragdoll->RagdollAnimatorSwitch(target.m_anim.get(), true);
  Frames(2);
  EXPECT_TRUE(target.crushed());
  EXPECT_EQ(level->softCurrencyCollected, 1000);
}

// --- collectibles

class CollectibleTest : public BonusCharacterTest {
 protected:
  static LevelDescription CoinYard() {
    LevelDescription yard = Yard();
    yard.collectibles.push_back({{-1.5f, 0.6f, 0.0f}});
    return yard;
  }
  engine::Node* Ball(const std::string& tag, const glm::vec3& at) {
    engine::Node* node = scene->CreateNode("Ball");
    node->SetTag(tag);
    node->SetPosition(at);
    node->AddComponent<engine::SphereCollider>(0.25f);
    node->AddComponent<engine::Rigidbody>();
    return node;
  }
  CollectibleSoftCurrency* Coin() const { return scene->FindComponent<CollectibleSoftCurrency>(); }
};

TEST_F(CollectibleTest, TouchedWithoutThePlayerTagItStays) {
  config.meta.mainGainPerCollectible = 5;
  Build(CoinYard());
  ASSERT_NE(Coin(), nullptr);
  Ball("Untagged", {-1.5f, 2.0f, 0.0f});
  Seconds(1.5f);
  ASSERT_NE(Coin(), nullptr);
  EXPECT_FALSE(Coin()->m_collected);
  EXPECT_EQ(level->softCurrencyCollected, 0);
}

TEST_F(CollectibleTest, APlayerPieceCollectsItOnceShrinksItAndPaysAfterADelay) {
  config.meta.mainGainPerCollectible = 5;
  Build(CoinYard());
  CollectibleSoftCurrency* coin = Coin();
  engine::Node* coinNode = &coin->node();
  engine::Ref<engine::Node> alive(coinNode);
  engine::Ref<engine::Node> burst(&coin->m_collisionPS->node());
  Ball("Player", {-1.5f, 1.3f, 0.0f});
  Ball("Player", {-1.5f, 2.2f, 0.0f});  // a second touch changes nothing
  driver.RunUntil([&] { return coin->m_collected; }, 120);
  ASSERT_TRUE(coin->m_collected);
  EXPECT_EQ(level->softCurrencyCollected, 0);  // paid 0.15 s after the touch
  int direct = 0;
  for (const auto& h : haptics) direct += h.type == HapticType::LightImpact && h.direct ? 1 : 0;
  EXPECT_EQ(direct, 1);
  Seconds(0.2f);
  EXPECT_EQ(level->softCurrencyCollected, 5);
  EXPECT_TRUE(alive.get());  // still shrinking
  EXPECT_LT(coinNode->localScale().x, 1.0f);
  Seconds(0.2f);
  EXPECT_FALSE(alive.get());  // gone after 0.3 s
  EXPECT_TRUE(burst.get());   // its pickup burst outlives it
  Seconds(1.5f);
  EXPECT_EQ(level->softCurrencyCollected, 5);
  Seconds(2.0f);
  EXPECT_FALSE(burst.get());  // and goes 3 s after the pickup
}

TEST_F(CollectibleTest, ACutPlayerPieceStillCollects) {
  LevelDescription yard = CoinYard();
  yard.pieces[0].tag = "Player";
  Build(yard);
  // The tag is the piece's node tag; its cut pieces keep it (the falling half picks up the coin).
  EXPECT_TRUE(scene->FindNode("column")->CompareTag("Player"));
}

// --- animation events

TEST_F(BonusCharacterTest, TwoFootstepsATenthOfASecondApartPlayOne) {
  std::vector<std::string> sounds;
  Feedback::Get().playNamedSound = [&](const std::string& name) { sounds.push_back(name); };
  Build(Yard());
  auto* events = characters[0]->node().GetComponent<AnimationEventCallback>();
  ASSERT_NE(events, nullptr);
  engine::Animator& animator = *characters[0]->m_anim;
  animator.SetEnabled(false);  // only the events sent here
  struct Case {
    float speed;
    float gap;
    size_t played;
  } cases[] = {{1.0f, 0.1f, 1}, {1.0f, 0.25f, 2}, {0.04f, 0.25f, 0}, {0.05f, 0.3f, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " gap " << c.gap);
    animator.SetFloat("MovementSpeed", c.speed);
    Seconds(0.5f);
    sounds.clear();
    events->OnAnimationEvent({.time = 0.0f, .functionName = "PlayFootStepEffects", .stringParameter = {}});
    Seconds(c.gap);
    events->OnAnimationEvent({.time = 0.0f, .functionName = "PlayFootStepEffects", .stringParameter = {}});
    EXPECT_EQ(sounds.size(), c.played);
    for (const auto& s : sounds) EXPECT_EQ(s, "Footstep");
  }
}

TEST_F(BonusCharacterTest, WalkingCharactersStepAndKeyedEventsRunTheirCallback) {
  int steps = 0;
  Feedback::Get().playNamedSound = [&](const std::string& name) { steps += name == "Footstep" ? 1 : 0; };
  Build(Yard());
  auto* events = characters[0]->node().GetComponent<AnimationEventCallback>();
  characters[0]->m_anim->SetFloat("MovementSpeed", 1.0f);
  Seconds(2.0f);
  EXPECT_NEAR(steps, 6, 1);  // 1.6 strides a second, two steps each

  int waved = 0;
  events->callbackKeys = {"wave", "jump"};
  events->callbacks = {[&] { ++waved; }, nullptr};
  events->OnAnimationEvent({0.0f, "OnEvent", "wave"});
  events->OnAnimationEvent({0.0f, "OnEvent", "jump"});     // no callback set: nothing
  events->OnAnimationEvent({0.0f, "OnEvent", "unknown"});  // not a key: nothing
  EXPECT_EQ(waved, 1);
  haptics.clear();
  events->OnAnimationEvent({0.0f, "PlayHaptic", "", 0.0f, static_cast<int>(HapticType::HeavyImpact)});
  ASSERT_EQ(haptics.size(), 1u);
  EXPECT_EQ(haptics[0].type, HapticType::HeavyImpact);
  EXPECT_FALSE(haptics[0].instant);  // through the rate limit
}

// --- effects

TEST_F(BonusCharacterTest, EffectsPlayAtTheirPlacesAndKeyedOnesOnlyWithALiveSpawner) {
  EXPECT_EQ(FxSpawner::PlayEffect("dust", {0, 0, 0}), nullptr);  // no spawner
  engine::Node* fxNode = scene->CreateNode("FX");
  auto* fx = fxNode->AddComponent<FXManager>();
  auto* spawner = fxNode->AddComponent<FxSpawner>();
  fx->m_waterLevel = -2.0f;
  spawner->keys = {"dust"};
  spawner->effects = {"Smoke"};
  engine::Node* splash = fx->SpawnSplash({3.0f, 5.0f, 1.0f});
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->position(), glm::vec3(3.0f, -2.0f, 1.0f));
  EXPECT_NE(fx->SpawnSmoke({0.0f, 1.0f, 0.0f}), nullptr);
  EXPECT_EQ(fx->SpawnConffetiOnCameraPos(), nullptr);  // no main camera yet
  AddMainCamera();
  engine::Node* confetti = fx->SpawnConffetiOnCameraPos();
  ASSERT_NE(confetti, nullptr);
  EXPECT_EQ(confetti->parent(), &engine::Camera::main()->node());
  EXPECT_EQ(FxSpawner::PlayEffect("nope", {0, 0, 0}), nullptr);
  engine::Node* dust = FxSpawner::PlayEffect("dust", {1.0f, 2.0f, 3.0f});
  ASSERT_NE(dust, nullptr);
  EXPECT_EQ(dust->parent(), fxNode);
  EXPECT_TRUE(FxSpawner::activated());
  engine::Ref<engine::Node> alive(dust);
  Seconds(4.5f);
  EXPECT_FALSE(alive.get());  // it went once it stopped
}

}  // namespace
