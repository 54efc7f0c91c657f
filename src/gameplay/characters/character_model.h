// The game's character, made by code: a stylised humanoid of thirteen body parts (pelvis, hips,
// knees, feet, arms, elbows, middle spine, head), each a node with its own renderers, animated by
// an Animator with an idle (float parameter "Idle" in [0, 1]: relaxed, hands on hips, waving, and
// the blends between) and a walk (float "MovementSpeed"; the walk's clip sends
// "PlayFootStepEffects" at each foot's contact). It wears a look: a skin (body colours and
// pattern), a haircut and an accessory, named by the catalogue's `contentToLoad` ids
// ("Skin_Firefighter", "Hair_Afro", "Acc_HardHat"); an id it does not know draws the default.
//
//   auto character = MakeCharacter({"Skin_Ninja", "Hair_TopKnot", "Acc_Headphones"});
//   scene.root().AddChild(std::move(character));             // stands and idles
//   character->GetComponent<CharacterModel>()->Dress(other);  // the shop's preview on equip
//
// The character stands on its node's origin, faces -Z (toward the default camera) and is about
// 1.6 units tall.
#pragma once

#include "gameplay/characters/character_looks.h"
#include "platform/render/color.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/object.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
class AnimatorController;
class MeshRenderer;
}  // namespace engine

namespace Tolvek {

struct EquippedOutfit;

struct CharacterLook {
  std::string skin = "Skin_Classic";
  std::string haircut = "Hair_ShortCrop";
  std::string accessory{};  // "" none
  int skinTone = 0;         // index into the skin tones (wraps)
  bool operator==(const CharacterLook&) const = default;

  // This look with the player's equipped pieces put on; a kind with nothing equipped stays as it is.
  CharacterLook Wearing(const EquippedOutfit& outfit) const;
};

// The thirteen body transforms, parents before children.
struct BodyParts {
  engine::Ref<engine::Node> pelvis, leftHips, leftKnee, leftFoot, rightHips, rightKnee, rightFoot, leftArm, leftElbow,
      rightArm, rightElbow, middleSpine, head;
  static constexpr size_t kCount = 13;
  std::array<engine::Node*, kCount> All() const;
  static const std::array<const char*, kCount>& Names();
};

class CharacterModel : public engine::ComponentBase<CharacterModel> {
 public:
  BodyParts bodyParts{};

  const CharacterLook& look() const { return m_look; }
  // Puts on another look (replaces the outfit pieces, recolours the body).
  void Dress(const CharacterLook& look);
  // Every renderer of the character, outfit included.
  std::vector<engine::MeshRenderer*> Renderers() const;
  // Sets "_Color" of every renderer's own material (the crushed grey).
  void Tint(const engine::Color& color);

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  friend CharacterModel* BuildCharacter(engine::Node& node, const CharacterLook& look);
  void BindAnimator();
  // Writes the pose of the animator's current state into the body parts.
  void ApplyPose();

  CharacterLook m_look{};
  engine::Ref<engine::Animator> m_animator{};
  float m_clipTime = 0.0f;  // the current clip's "time" track
};

std::unique_ptr<engine::Node> MakeCharacter(const CharacterLook& look = {});
// The same built on an existing node (a template's child, a preview's turntable).
CharacterModel* BuildCharacter(engine::Node& node, const CharacterLook& look = {});
// The controller every character shares: states "Idle" and "Walk", parameters "Idle" and
// "MovementSpeed" (the walk plays while it is at least 0.05).
std::shared_ptr<const engine::AnimatorController> CharacterAnimatorController();

// A varied look for the index-th bonus character of a level (stable for an index).
CharacterLook BonusCharacterLook(int index);

}  // namespace Tolvek
