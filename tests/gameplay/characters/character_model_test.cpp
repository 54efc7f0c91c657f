/*
 * Builds characters in a headless scene and checks what can be read back from them: body nodes,
 * worn pieces, material colours and animated poses. Most tests spawn through the fixture, change a
 * look or an animator parameter, run frames so the change takes effect, then compare. Node names
 * carry much of the checking, because worn pieces are counted by name prefix and body parts are
 * compared with a name table. The look-merging test needs no scene and works on plain values.
 */
#include "gameplay/characters/character_model.h"

#include "gameplay/flow/gameplay_services.h"

#include "platform/animation/animator.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/headless_driver.h"
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace Tolvek;

class CharacterModelTest : public ::testing::Test {
 protected:
  CharacterModelTest() { scene = &driver.runtime().LoadEmptyScene("Characters"); }
  // Runs before the driver member is destroyed, so the runtime still exists while the scene is
  // replaced and its destroyed nodes are flushed.
  ~CharacterModelTest() override {
    driver.runtime().LoadEmptyScene("Empty");
    driver.runtime().FlushDestroyed();
  }
  // The returned pointer is borrowed: the node goes to the scene through Adopt, and no test
  // deletes it.
  CharacterModel* Spawn(const CharacterLook& look = {}) {
    engine::Node* node = scene->Adopt(MakeCharacter(look));
    return node->GetComponent<CharacterModel>();
  }
  // Searching with rfind from position 0 can match only at the very start, so this is a
  // starts-with test: "Outfit_Hair" counts a node named "Outfit_HairTop" but not "My_Outfit_Hair".
  static size_t Outfit(const CharacterModel& model, const std::string& prefix) {
    size_t count = 0;
    for (engine::MeshRenderer* r : model.Renderers()) count += r->node().name().rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
  }

  engine::HeadlessDriver driver;
  engine::Scene* scene = nullptr;
};

TEST_F(CharacterModelTest, HasThirteenDistinctBodyPartsEachDrawnParentsAboveChildren) {
  CharacterModel* model = Spawn();
  const auto parts = model->bodyParts.All();
  // The set collapses repeated nodes, so two fields sharing one node would give 12. A single null
  // would still count as a distinct entry, hence the separate null check in the loop.
  std::set<engine::Node*> distinct(parts.begin(), parts.end());
  ASSERT_EQ(distinct.size(), 13u);
  for (size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(BodyParts::Names()[i]);
    ASSERT_NE(parts[i], nullptr);
    EXPECT_EQ(parts[i]->name(), BodyParts::Names()[i]);
    EXPECT_TRUE(parts[i]->IsChildOf(&model->node()));
    bool drawn = false;
    // Looks at direct children only; a renderer on the part node itself or deeper down does not
    // count.
    for (const auto& child : parts[i]->children()) drawn = drawn || child->GetComponent<engine::MeshRenderer>() != nullptr;
    EXPECT_TRUE(drawn);
  }
  // Standing: feet at the ground, the head well above the pelvis.
  const auto& p = model->bodyParts;
  // Accepts heights from 0.02 to 0.12.
  EXPECT_NEAR(p.leftFoot->position().y, 0.07f, 0.05f);
  EXPECT_GT(p.head->position().y, p.middleSpine->position().y);
  EXPECT_GT(p.middleSpine->position().y, p.pelvis->position().y);
  EXPECT_GT(p.pelvis->position().y, p.leftKnee->position().y);
  EXPECT_TRUE(p.leftElbow->IsChildOf(p.leftArm.get()));
  EXPECT_TRUE(p.rightFoot->IsChildOf(p.rightKnee.get()));
  // Its left is toward +X (it faces -Z).
  EXPECT_GT(p.leftArm->position().x, 0.0f);
  EXPECT_LT(p.rightHips->position().x, 0.0f);
}

TEST_F(CharacterModelTest, DressingChangesHairAndAccessoryAndUnknownIdsDrawTheDefault) {
  CharacterModel* model = Spawn({"Skin_Classic", "Hair_ShortCrop", ""});
  EXPECT_EQ(Outfit(*model, "Outfit_Accessory"), 0u);
  const size_t shortHair = Outfit(*model, "Outfit_Hair");
  EXPECT_EQ(shortHair, 1u);

  model->Dress({"Skin_Firefighter", "Hair_Spiky", "Acc_PartyCrown"});
  driver.RunFrame();  // the old pieces go at the end of the frame
  EXPECT_GT(Outfit(*model, "Outfit_Hair"), shortHair);
  EXPECT_GT(Outfit(*model, "Outfit_Accessory"), 0u);
  EXPECT_EQ(model->look().accessory, "Acc_PartyCrown");

  // Taken while the spiky hair and crown are worn, so the later total can be lower only if their
  // pieces have really gone.
  const size_t known = model->Renderers().size();
  model->Dress({"Skin_DoesNotExist", "Hair_DoesNotExist", "Acc_DoesNotExist"});
  driver.RunFrame();
  EXPECT_EQ(Outfit(*model, "Outfit_Accessory"), 0u);
  EXPECT_EQ(Outfit(*model, "Outfit_Hair"), 1u);
  EXPECT_LT(model->Renderers().size(), known);
  // At least 14 renderers must remain: unknown ids may cost the character its extras, but not its
  // body or default hair.
  EXPECT_GT(model->Renderers().size(), 13u);
}

TEST(CharacterLookTest, WearingPutsOnTheEquippedKindsAndKeepsTheRest) {
  const CharacterLook own{"Skin_Firefighter", "Hair_Afro", "Acc_HardHat", 2};
  EXPECT_EQ(own.Wearing({}), own);
  EXPECT_EQ(own.Wearing({"", "Hair_Mohawk", ""}), (CharacterLook{"Skin_Firefighter", "Hair_Mohawk", "Acc_HardHat", 2}));
  EXPECT_EQ(own.Wearing({"Skin_Ninja", "Hair_Spiky", "Acc_PartyCrown"}),
            (CharacterLook{"Skin_Ninja", "Hair_Spiky", "Acc_PartyCrown", 2}));  // the skin tone is the character's own
}

TEST_F(CharacterModelTest, EveryCatalogueLookIsDrawnWithItsOwnPieces) {
  for (const std::string& id : KnownAccessories()) {
    SCOPED_TRACE(id);
    EXPECT_GT(Outfit(*Spawn({"Skin_Classic", "Hair_ShortCrop", id}), "Outfit_Accessory"), 0u);
  }
  // Holds piece counts, not cuts, so cuts with equally many pieces merge: counts of 1, 3, 3 and 5
  // would give three entries and fail the check for four.
  std::set<size_t> hairCounts;
  for (const std::string& id : KnownHaircuts()) hairCounts.insert(Outfit(*Spawn({"Skin_Classic", id, ""}), "Outfit_Hair"));
  EXPECT_GE(hairCounts.size(), 4u);  // the cuts differ in their pieces, not only in name
  // Skins differ in colour at least.
  std::set<std::string> shirts;
  // Colours become text so that the set can order them; two skins with the same torso colour would
  // merge and leave the set smaller than the list of skins.
  for (const std::string& id : KnownSkins()) {
    CharacterModel* model = Spawn({id, "Hair_ShortCrop", ""});
    const engine::Color c = model->bodyParts.middleSpine->FindChild("Torso")->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color();
    shirts.insert(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
  }
  EXPECT_EQ(shirts.size(), KnownSkins().size());
}

TEST_F(CharacterModelTest, TintGreysOneCharacterOnly) {
  CharacterModel* crushed = Spawn();
  CharacterModel* standing = Spawn();
  crushed->Tint(engine::colors::grey);
  for (engine::MeshRenderer* r : crushed->Renderers()) EXPECT_EQ(r->material()->color(), engine::colors::grey);
  size_t grey = 0;
  // Both characters have the same default look, so a tint written into a material they share would
  // show up here. The check also relies on that look having no grey piece.
  for (engine::MeshRenderer* r : standing->Renderers()) grey += r->sharedMaterial()->color() == engine::colors::grey ? 1 : 0;
  EXPECT_EQ(grey, 0u);
}

TEST_F(CharacterModelTest, IdleValueGivesEachCharacterItsOwnPose) {
  CharacterModel* a = Spawn();
  CharacterModel* b = Spawn();
  a->node().GetComponent<engine::Animator>()->SetFloat("Idle", 0.0f);
  b->node().GetComponent<engine::Animator>()->SetFloat("Idle", 0.5f);
  driver.RunFrames(30);
  // The inverse of one rotation times the other is the turn between them, so its angle measures
  // how far the two elbows differ, whatever the axis.
  const float angle = glm::angle(glm::inverse(a->bodyParts.leftElbow->localRotation()) * b->bodyParts.leftElbow->localRotation());
  EXPECT_GT(glm::degrees(angle), 45.0f);  // hanging against hands on the hips
  // The idle moves: the head turns over time.
  const glm::quat before = a->bodyParts.head->localRotation();
  driver.RunFrames(60);
  EXPECT_GT(glm::degrees(glm::angle(glm::inverse(before) * a->bodyParts.head->localRotation())), 1.0f);
}

TEST_F(CharacterModelTest, WalksFromMovementSpeedAndSendsAFootstepPerStep) {
  CharacterModel* model = Spawn();
  auto* animator = model->node().GetComponent<engine::Animator>();
  int footsteps = 0;
  animator->onEvent = [&](const engine::AnimationEvent& event) { footsteps += event.functionName == "PlayFootStepEffects" ? 1 : 0; };
  // A small but non-zero speed, which must still count as standing.
  animator->SetFloat("MovementSpeed", 0.04f);
  driver.RunFrames(60);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_EQ(footsteps, 0);

  animator->SetFloat("MovementSpeed", 1.0f);
  driver.RunFrames(5 * 60);  // 5 s at 1.6 strides a second: 8 strides, two steps each
  EXPECT_EQ(animator->currentStateName(), "Walk");
  // Allows 15 to 17, so a step landing at the edge of the time window does not fail the test.
  EXPECT_NEAR(footsteps, 16, 1);
  // The legs swing opposite each other.
  driver.RunFrames(7);
  // The 7 extra frames advance the walk by 7 / 60 * 1.6, about 0.19 of a stride, so the hips are
  // read partway through a swing.
  const float left = glm::eulerAngles(model->bodyParts.leftHips->localRotation()).x;
  const float right = glm::eulerAngles(model->bodyParts.rightHips->localRotation()).x;
  // The product is negative only when the two angles have opposite signs; a leg at exactly zero
  // would fail.
  EXPECT_LT(left * right, 0.0f);

  animator->SetFloat("MovementSpeed", 0.0f);
  driver.RunFrame();
  EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(CharacterModelTest, ACopyAnimatesItselfNotTheOriginal) {
  CharacterModel* original = Spawn();
  engine::Node* copyNode = scene->Instantiate(original->node());
  CharacterModel* copy = copyNode->GetComponent<CharacterModel>();
  // Stops the test here if the copy still points at the original's nodes, since the later
  // comparisons would then read the same head and hips twice.
  ASSERT_NE(copy->bodyParts.head.get(), original->bodyParts.head.get());
  EXPECT_TRUE(copy->bodyParts.head->IsChildOf(copyNode));
  original->node().GetComponent<engine::Animator>()->SetFloat("MovementSpeed", 1.0f);
  original->node().GetComponent<engine::Animator>()->SetEnabled(false);  // the original holds still
  // Read after the original's animator is switched off, so any later change to this hip would have
  // to come from the copy's animator.
  const glm::quat held = original->bodyParts.leftHips->localRotation();
  copy->node().GetComponent<engine::Animator>()->SetFloat("MovementSpeed", 1.0f);
  driver.RunFrames(20);
  EXPECT_EQ(original->bodyParts.leftHips->localRotation(), held);
  EXPECT_NE(copy->bodyParts.leftHips->localRotation(), held);
}

}  // namespace
