/*
 * Builds a character out of simple shapes hung on thirteen joint nodes, dresses it by ids, and
 * poses it in code. BuildCharacter makes the joints, hangs the outfit on them, then adds the
 * animator and the model. The animation clips carry no pose: they drive one "time" value, which
 * the animator writes into the model and ApplyPose turns into joint angles. Dress replaces the
 * drawn pieces and leaves the joints, so a change of outfit does not disturb the pose. Meshes are
 * cached by name and shared by all characters, while materials are made afresh for each piece.
 */
#include "gameplay/characters/character_model.h"

#include "gameplay/characters/character_looks.h"
#include "gameplay/flow/gameplay_services.h"

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/log/log.h"
#include "platform/mesh/character_shapes.h"
#include "platform/mesh/primitives.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/runtime.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace Tolvek {

namespace {

using engine::Color;
using engine::ColorFromHex;
using engine::Mesh;
using engine::Node;
namespace shapes = engine::mesh;

// --- proportions (units; the character stands on y = 0 and faces -Z)
constexpr float kPelvisHeight = 0.72f;
// Joint heights add up from the pelvis: the head joint rests at 0.72 + 0.10 + 0.45 = 1.27, and the
// ankle at 0.72 - 0.05 - 0.31 - 0.30 = 0.06. Changing a leg length therefore means changing
// kPelvisHeight by the same amount, or the shoes sink or float.
constexpr float kSpineAbovePelvis = 0.10f;
constexpr float kHeadAboveSpine = 0.45f;
constexpr float kHeadRadius = 0.17f;
// Hair, face and accessories are all placed from this centre, not from the joint, so moving the
// skull moves them with it. The joint stays the pivot when the head turns.
constexpr float kHeadCentre = 0.15f;  // above the head joint
// Given for the left side, which is +X as the character faces -Z. The right side uses the same
// numbers with X negated.
constexpr glm::vec3 kShoulder{0.20f, 0.37f, 0.0f};
constexpr float kUpperArm = 0.25f, kForearm = 0.22f;
constexpr glm::vec3 kHip{0.09f, -0.05f, 0.0f};
constexpr float kThigh = 0.31f, kShin = 0.30f;

// Rest positions of the parts in their parents (the rig writes them back every frame, so a
// part that was let go as a ragdoll comes back whole).
const std::array<glm::vec3, BodyParts::kCount>& RestPositions() {
  // The order has to be that of Part, BodyParts::All and BodyParts::Names, because one index is
  // used for all of them. A part inserted in one and not in the others would move the wrong joint.
  static const std::array<glm::vec3, BodyParts::kCount> places = {
      glm::vec3(0.0f, kPelvisHeight, 0.0f),                 // pelvis
      glm::vec3(kHip.x, kHip.y, 0.0f),                      // leftHips
      glm::vec3(0.0f, -kThigh, 0.0f),                       // leftKnee
      glm::vec3(0.0f, -kShin, 0.0f),                        // leftFoot
      glm::vec3(-kHip.x, kHip.y, 0.0f),                     // rightHips
      glm::vec3(0.0f, -kThigh, 0.0f),                       // rightKnee
      glm::vec3(0.0f, -kShin, 0.0f),                        // rightFoot
      glm::vec3(kShoulder.x, kShoulder.y, 0.0f),            // leftArm
      glm::vec3(0.0f, -kUpperArm, 0.0f),                    // leftElbow
      glm::vec3(-kShoulder.x, kShoulder.y, 0.0f),           // rightArm
      glm::vec3(0.0f, -kUpperArm, 0.0f),                    // rightElbow
      glm::vec3(0.0f, kSpineAbovePelvis, 0.0f),             // middleSpine
      glm::vec3(0.0f, kHeadAboveSpine, 0.0f),               // head
  };
  return places;
}
// The numbering follows the body and is not a building order: kSpine comes after the arms that
// hang from it. BuildCharacter keeps an order of its own for that reason.
enum Part { kPelvis, kLeftHips, kLeftKnee, kLeftFoot, kRightHips, kRightKnee, kRightFoot, kLeftArm, kLeftElbow, kRightArm,
            kRightElbow, kSpine, kHead };
// Parent of each part (-1: the character's root).
constexpr std::array<int, BodyParts::kCount> kParent = {-1, kPelvis, kLeftHips, kLeftKnee, kPelvis, kRightHips, kRightKnee,
                                                        kSpine, kLeftArm, kSpine, kRightArm, kPelvis, kSpine};

// --- meshes, built once and shared by every character
using MeshFactory = std::function<Mesh()>;
// The name alone is the key. When it is already cached, `make` is not called and its sizes are
// ignored, so a different shape needs a different name. "Curl" is asked for by two haircuts and
// works because both pass the same radii of 0.06. The cache keeps its own reference, so a mesh
// stays loaded after the last character using it is gone.
std::shared_ptr<Mesh> Shared(const std::string& name, const MeshFactory& make) {
  static std::map<std::string, std::shared_ptr<Mesh>> cache;
  auto found = cache.find(name);
  if (found != cache.end()) return found->second;
  auto mesh = Mesh::Share(make(), name);
  cache.emplace(name, mesh);
  return mesh;
}
// The scale applies first, then the rotation in degrees, then the offset. The result is baked into
// the vertices, which leaves the node's own transform free for placing the piece.
Mesh Moved(Mesh mesh, const glm::vec3& offset, const glm::vec3& euler = glm::vec3(0.0f), const glm::vec3& scale = glm::vec3(1.0f)) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), offset);
  m = m * glm::mat4_cast(glm::quat(glm::radians(euler)));
  m = glm::scale(m, scale);
  shapes::TransformMesh(mesh, m);
  return mesh;
}

// --- materials: one lit material per colour role; renderers take their own copy when tinted
std::shared_ptr<engine::Material> Lit(const Color& color, float specular = 0.15f, float rim = 0.35f) {
  // A new material on each call, so a colour set on one piece does not reach another piece or
  // another character that shares the mesh.
  auto material = engine::Material::CreateLit(color, "Character");
  material->SetFloat("_Specular", specular);
  material->SetFloat("_Rim", rim);
  return material;
}

// An unknown id gives the classic skin instead of an error. The reference points into the static
// table, so it outlives the call.
const Skin& SkinFor(const std::string& id) {
  const auto& skins = Skins();
  auto found = skins.find(id);
  return found != skins.end() ? found->second : skins.at("Skin_Classic");
}
// Indexed by the look's skinTone, taken without its sign and wrapped: 7 gives entry 2 and -3 gives
// entry 3, so an int from a level file still lands in the table.
constexpr std::array<uint32_t, 5> kSkinTones = {0xF2C9A0, 0xE0AC7E, 0xC68863, 0x9B6A45, 0x6E4A30};

// Pieces have to be direct children of a joint. ClearOutfit and Renderers look just one level down
// for nodes with a MeshRenderer, so a piece nested deeper would survive a change of outfit and
// miss the tint. Callers set any offset on the returned renderer's node.
engine::MeshRenderer* AddPiece(Node& parent, const std::string& name, std::shared_ptr<Mesh> mesh, const Color& color,
                               float specular = 0.15f) {
  Node* node = parent.CreateChild(name);
  return node->AddComponent<engine::MeshRenderer>(std::move(mesh), Lit(color, specular));
}

// --- the body, coloured by skin
void BuildBody(const BodyParts& parts, const CharacterLook& look) {
  const Skin& skin = SkinFor(look.skin);
  const Color tone = ColorFromHex(kSkinTones[static_cast<size_t>(std::abs(look.skinTone)) % kSkinTones.size()]);
  const bool ninja = skin.pattern == Skin::Pattern::Ninja;
  const bool astronaut = skin.pattern == Skin::Pattern::Astronaut;
  const bool overalls = skin.pattern == Skin::Pattern::Overalls;
  const float shine = skin.specular;

  // Torso: wide shoulders, narrower waist, flattened front to back.
  auto torso = Shared("Torso", [] {
    // Pairs of radius and height, from the neck down to the waist. The shape comes out round and
    // is then squashed front to back, so the widest ring of 0.195 is about 0.133 deep. Bands,
    // straps and the bib are sized to stand just outside that.
    Mesh m = shapes::MakeLathe({{0.0f, 0.47f}, {0.10f, 0.46f}, {0.17f, 0.42f}, {0.195f, 0.36f}, {0.19f, 0.26f}, {0.165f, 0.14f},
                                {0.16f, 0.04f}, {0.15f, -0.02f}, {0.0f, -0.03f}},
                               24);
    shapes::TransformMesh(m, glm::scale(glm::mat4(1.0f), {1.0f, 1.0f, 0.68f}));
    return m;
  });
  Node& spine = *parts.middleSpine;
  AddPiece(spine, "Torso", torso, skin.shirt, shine);
  auto neck = Shared("Neck", [] { return shapes::MakeLimb(0.1f, 0.055f, 0.055f, 12, 3); });
  {
    Node* n = spine.CreateChild("Neck");
    // The neck is a limb hanging down from its node: it starts at 0.48 and ends at 0.38, inside
    // the torso, whose top is at 0.47. Being a child of the spine, it does not turn with the head.
    n->SetLocalPosition({0.0f, kHeadAboveSpine + 0.03f, 0.0f});
    n->AddComponent<engine::MeshRenderer>(neck, Lit(ninja || astronaut ? skin.shirt : tone));
  }
  // Pelvis: the shorts' top, under the belt.
  auto hips = Shared("Hips", [] { return shapes::MakeEllipsoid({0.165f, 0.12f, 0.12f}, 20, 12); });
  AddPiece(*parts.pelvis, "Hips", hips, skin.pants, shine);
  auto belt = Shared("Belt", [] {
    Mesh m = shapes::MakeLathe({{0.163f, 0.035f}, {0.168f, 0.0f}, {0.163f, -0.035f}}, 24);
    shapes::TransformMesh(m, glm::scale(glm::mat4(1.0f), {1.0f, 1.0f, 0.72f}));
    return m;
  });
  {
    // The belt hangs on the spine, not the pelvis, so it leans with the torso and keeps covering
    // the seam between shirt and shorts.
    engine::MeshRenderer* r = AddPiece(spine, "Outfit_Belt", belt, skin.belt, shine);
    r->node().SetLocalPosition({0.0f, 0.0f, 0.0f});
  }
  auto buckle = Shared("Buckle", [] { return shapes::MakeBox({0.06f, 0.045f, 0.02f}); });
  // Overalls have no buckle because their bib starts at the belt, at the same depth of -0.118. The
  // front is negative Z throughout.
  if (!ninja && !overalls) {
    engine::MeshRenderer* r = AddPiece(spine, "Outfit_Buckle", buckle, astronaut ? skin.detail : ColorFromHex(0xD8B64A), 0.7f);
    r->node().SetLocalPosition({0.0f, 0.0f, -0.118f});
  }

  // Limbs.
  auto upperArm = Shared("UpperArm", [] { return shapes::MakeLimb(kUpperArm, 0.062f, 0.05f); });
  auto forearm = Shared("Forearm", [] { return shapes::MakeLimb(kForearm, 0.05f, 0.043f); });
  auto hand = Shared("Hand", [] { return shapes::MakeEllipsoid({0.05f, 0.06f, 0.04f}, 14, 8); });
  auto thigh = Shared("Thigh", [] { return shapes::MakeLimb(kThigh, 0.08f, 0.062f); });
  auto shin = Shared("Shin", [] { return shapes::MakeLimb(kShin, 0.06f, 0.047f); });
  // The offset is baked in so that the foot turns about the ankle and not about the middle of the
  // shoe. The toe reaches 0.15 ahead of the ankle and the heel 0.08 behind it.
  auto shoe = Shared("Shoe", [] { return Moved(shapes::MakeEllipsoid({0.066f, 0.05f, 0.115f}, 16, 10), {0.0f, -0.02f, -0.035f}); });
  const Color sleeve = skin.shirt;
  // Belt and overalls skins have short sleeves, so the forearm shows the skin tone.
  // "Skin_GoldenWorker" uses the belt pattern too and is excluded by name, which keeps its
  // forearms gold. Other patterns have sleeves down to the wrist.
  const Color bareArm = (overalls || skin.pattern == Skin::Pattern::Belt) && look.skin != "Skin_GoldenWorker" ? tone : sleeve;
  for (Node* arm : {parts.leftArm.get(), parts.rightArm.get()}) AddPiece(*arm, "UpperArm", upperArm, sleeve, shine);
  for (Node* elbow : {parts.leftElbow.get(), parts.rightElbow.get()}) {
    AddPiece(*elbow, "Forearm", forearm, bareArm, shine);
    // Ninjas and astronauts wear gloves in the colour of their shoes. The hand's centre lies 0.04
    // past the end of the forearm and the hand is 0.06 tall on each side of it, so the two overlap
    // and no gap shows.
    engine::MeshRenderer* h = AddPiece(*elbow, "Hand", hand, ninja || astronaut ? skin.shoes : tone);
    h->node().SetLocalPosition({0.0f, -kForearm - 0.04f, 0.0f});
  }
  for (Node* hip : {parts.leftHips.get(), parts.rightHips.get()}) AddPiece(*hip, "Thigh", thigh, skin.pants, shine);
  for (Node* knee : {parts.leftKnee.get(), parts.rightKnee.get()}) AddPiece(*knee, "Shin", shin, skin.pants, shine);
  for (Node* foot : {parts.leftFoot.get(), parts.rightFoot.get()}) AddPiece(*foot, "Shoe", shoe, skin.shoes, 0.3f);

  // Head and face.
  auto head = Shared("Head", [] { return shapes::MakeEllipsoid({kHeadRadius, kHeadRadius * 1.02f, kHeadRadius * 0.96f}, 24, 16); });
  auto eye = Shared("Eye", [] { return shapes::MakeEllipsoid({0.022f, 0.03f, 0.012f}, 12, 8); });
  auto glint = Shared("Glint", [] { return shapes::MakeEllipsoid({0.007f, 0.008f, 0.004f}, 8, 5); });
  auto brow = Shared("Brow", [] { return Moved(shapes::MakeLimb(0.05f, 0.009f, 0.009f, 8, 3), {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 90.0f}); });
  auto nose = Shared("Nose", [] { return shapes::MakeEllipsoid({0.02f, 0.022f, 0.02f}, 10, 6); });
  auto mouth = Shared("Mouth", [] { return shapes::MakeRing(0.035f, 0.007f, 100.0f, 10, 6); });
  Node& headNode = *parts.head;
  {
    engine::MeshRenderer* h = AddPiece(headNode, "Skull", head, tone);
    h->node().SetLocalPosition({0.0f, kHeadCentre, 0.0f});
  }
  // The front of the skull, about -0.163. Adding to it moves a feature back into the head and
  // subtracting moves it out.
  const float face = -kHeadRadius * 0.96f;
  for (float side : {1.0f, -1.0f}) {
    engine::MeshRenderer* e = AddPiece(headNode, "Eye", eye, ColorFromHex(0x1B1B22), 0.6f);
    e->node().SetLocalPosition({0.058f * side, kHeadCentre + 0.025f, face + 0.012f});
    e->node().SetLocalEulerAngles({0.0f, -18.0f * side, 0.0f});
    engine::MeshRenderer* g = AddPiece(headNode, "Glint", glint, engine::colors::white, 0.0f);
    // The sideways 0.007 is not multiplied by `side`: both glints sit towards +X in their eyes, as
    // if lit by one lamp. Mirrored offsets would make the eyes look crossed.
    g->node().SetLocalPosition({0.058f * side + 0.007f, kHeadCentre + 0.037f, face + 0.0f});
    engine::MeshRenderer* b = AddPiece(headNode, "Brow", brow, ColorFromHex(0x3A2A20));
    b->node().SetLocalPosition({0.058f * side + 0.025f * side, kHeadCentre + 0.075f, face + 0.022f});
    b->node().SetLocalEulerAngles({0.0f, -18.0f * side, -8.0f * side});
  }
  if (ninja) {
    // The mask: a band over nose and mouth, leaving the eyes.
    auto mask = Shared("NinjaMask", [] {
      Mesh m = shapes::MakeLathe({{0.176f, 0.03f}, {0.18f, 0.0f}, {0.177f, -0.07f}, {0.15f, -0.13f}, {0.0f, -0.14f}}, 24);
      shapes::TransformMesh(m, glm::scale(glm::mat4(1.0f), {1.0f, 1.0f, 0.98f}));
      return m;
    });
    engine::MeshRenderer* m = AddPiece(headNode, "Outfit_Mask", mask, skin.shirt);
    // The mask takes the place of nose and mouth, which are not built for a ninja. Its largest
    // radius of 0.18 clears the skull's 0.17, so the skin does not poke through.
    m->node().SetLocalPosition({0.0f, kHeadCentre - 0.02f, 0.0f});
  } else {
    // The nose is the skin tone slightly darkened, with more taken from green and blue than from
    // red, so it stands out against the face on any tone. The last factor of 1 leaves the alpha
    // alone.
    engine::MeshRenderer* n = AddPiece(headNode, "Nose", nose, tone * glm::vec4(0.93f, 0.86f, 0.84f, 1.0f));
    n->node().SetLocalPosition({0.0f, kHeadCentre - 0.018f, face - 0.008f});
    engine::MeshRenderer* m = AddPiece(headNode, "Mouth", mouth, ColorFromHex(0x7A2E2A));
    m->node().SetLocalPosition({0.0f, kHeadCentre - 0.03f, face + 0.03f});
    // The half turn about Z puts the bow of the arc at the bottom, which makes a smile.
    m->node().SetLocalEulerAngles({-12.0f, 0.0f, 180.0f});
  }

  // Patterns on the clothes.
  auto band = Shared("Band", [] {
    // One band mesh serves stripes, astronaut and plaid. At radius 0.199 and depth factor 0.7 it
    // reaches about 0.139 at the front, just outside the torso's 0.133.
    Mesh m = shapes::MakeLathe({{0.194f, 0.018f}, {0.199f, 0.0f}, {0.194f, -0.018f}}, 24);
    shapes::TransformMesh(m, glm::scale(glm::mat4(1.0f), {1.0f, 1.0f, 0.7f}));
    return m;
  });
  auto limbBand = Shared("LimbBand", [] { return shapes::MakeLathe({{0.066f, 0.016f}, {0.07f, 0.0f}, {0.066f, -0.016f}}, 16); });
  switch (skin.pattern) {
    case Skin::Pattern::Stripes:
    case Skin::Pattern::Astronaut: {
      // The two patterns share their geometry and differ in height and colour: stripes put the
      // detail colour at 0.24, the astronaut puts the belt colour at 0.33 and adds the pack.
      const float y = skin.pattern == Skin::Pattern::Stripes ? 0.24f : 0.33f;
      engine::MeshRenderer* r = AddPiece(spine, "Outfit_Band", band, skin.pattern == Skin::Pattern::Stripes ? skin.detail : skin.belt, 0.5f);
      r->node().SetLocalPosition({0.0f, y, 0.0f});
      for (Node* knee : {parts.leftKnee.get(), parts.rightKnee.get()}) {
        engine::MeshRenderer* k = AddPiece(*knee, "Outfit_LegBand", limbBand, skin.pattern == Skin::Pattern::Stripes ? skin.detail : skin.belt, 0.5f);
        k->node().SetLocalPosition({0.0f, -0.14f, 0.0f});
      }
      if (skin.pattern == Skin::Pattern::Astronaut) {
        auto pack = Shared("Backpack", [] { return shapes::MakeEllipsoid({0.15f, 0.17f, 0.07f}, 16, 10); });
        engine::MeshRenderer* p = AddPiece(spine, "Outfit_Backpack", pack, skin.detail, 0.4f);
        // Positive Z is the back. The pack is centred at 0.14 and is 0.07 deep on each side, so
        // its inner part sinks into the torso and it does not appear to float.
        p->node().SetLocalPosition({0.0f, 0.26f, 0.14f});
      }
      break;
    }
    case Skin::Pattern::Plaid: {
      for (float y : {0.07f, 0.17f, 0.27f, 0.37f}) {
        engine::MeshRenderer* r = AddPiece(spine, "Outfit_Check", band, skin.detail);
        r->node().SetLocalPosition({0.0f, y, 0.0f});
        // The shared band is thinned here by scale, from a half height of 0.018 to about 0.010, so
        // four hoops fit without a mesh of their own.
        r->node().SetLocalScale({1.0f, 0.55f, 1.0f});
      }
      break;
    }
    case Skin::Pattern::Overalls: {
      auto bib = Shared("Bib", [] { return shapes::MakeBox({0.2f, 0.17f, 0.03f}); });
      // Each strap is one block through the whole chest, 0.3 high and 0.3 deep. What shows is the
      // part outside the torso: in front, over the shoulder and down the back. At the 0.95 scale
      // it still reaches 0.1425, past the torso's 0.133.
      auto strap = Shared("Strap", [] { return shapes::MakeBox({0.035f, 0.3f, 0.3f}); });
      engine::MeshRenderer* b = AddPiece(spine, "Outfit_Bib", bib, skin.pants);
      b->node().SetLocalPosition({0.0f, 0.09f, -0.118f});
      for (float side : {1.0f, -1.0f}) {
        engine::MeshRenderer* s = AddPiece(spine, "Outfit_Strap", strap, skin.pants);
        s->node().SetLocalPosition({0.075f * side, 0.3f, 0.0f});
        s->node().SetLocalScale({1.0f, 1.0f, 0.95f});
        engine::MeshRenderer* button = AddPiece(spine, "Outfit_Button", Shared("StrapButton", [] { return shapes::MakeEllipsoid({0.016f, 0.016f, 0.008f}, 10, 6); }), skin.detail, 0.8f);
        button->node().SetLocalPosition({0.075f * side, 0.16f, -0.136f});
      }
      break;
    }
    case Skin::Pattern::Ninja: {
      auto tail = Shared("SashTail", [] { return shapes::MakeLimb(0.16f, 0.022f, 0.012f, 8, 3); });
      for (float side : {1.0f, -1.0f}) {
        engine::MeshRenderer* t = AddPiece(spine, "Outfit_Sash", tail, skin.belt);
        t->node().SetLocalPosition({0.05f * side, 0.0f, 0.105f});
        t->node().SetLocalEulerAngles({20.0f, 0.0f, 14.0f * side});
      }
      break;
    }
    case Skin::Pattern::Belt:
      break;
  }
}

// --- haircut and accessory, on the head joint
// The shop's further haircuts: the cap in the cut's own colour and the pieces that make the cut.
// False for an id that is not one of them.
bool BuildShopHair(Node& head, const std::string& id, const std::shared_ptr<Mesh>& cap) {
  // This table also decides which ids belong here: a cut with a branch below but no entry would
  // return false and be drawn as the plain cap. The colour given for "Hair_Rainbow" is not used,
  // but its entry is still needed.
  static const std::map<std::string, uint32_t> kColours = {
      {"Hair_Bob", 0x6D4C41},      {"Hair_Buzz", 0x8D6E63},     {"Hair_Curly", 0xD84315}, {"Hair_Ponytail", 0xA1887F},
      {"Hair_Bun", 0x4E342E},      {"Hair_Quiff", 0x263238},    {"Hair_Bowl", 0xF9A825},  {"Hair_LongWavy", 0x7B1FA2},
      {"Hair_Mullet", 0xBF360C},   {"Hair_Pigtails", 0x42A5F5}, {"Hair_Rainbow", 0xFF5252}, {"Hair_Flame", 0xFF6D00},
      {"Hair_GoldenCurl", 0xFFC93C}};
  const auto found = kColours.find(id);
  if (found == kColours.end()) return false;
  const Color colour = ColorFromHex(found->second);
  // `at` is measured from the centre of the head. The radii matter when the named mesh is first
  // built and not after that, so pieces of different sizes need different names.
  const auto piece = [&](const std::string& mesh, const glm::vec3& radii, const glm::vec3& at, const Color& c, float specular = 0.15f) {
    engine::MeshRenderer* r =
        AddPiece(head, "Outfit_Hair", Shared(mesh, [radii] { return shapes::MakeEllipsoid(radii, 16, 10); }), c, specular);
    r->node().SetLocalPosition({at.x, kHeadCentre + at.y, at.z});
    return r;
  };
  const auto capAt = [&](float y, const glm::vec3& scale, const Color& c) {
    engine::MeshRenderer* r = AddPiece(head, "Outfit_Hair", cap, c);
    r->node().SetLocalPosition({0.0f, kHeadCentre + y, 0.0f});
    r->node().SetLocalScale(scale);
  };
  // Buzz, rainbow and golden curls return early because the normal cap below would show through
  // them or stand too high. The buzz is the same cap, shrunk towards the skull.
  if (id == "Hair_Buzz") {
    capAt(0.02f, glm::vec3(0.97f, 0.9f, 0.97f), colour);
    return true;
  }
  if (id == "Hair_Rainbow" || id == "Hair_GoldenCurl") {
    // A big round cut: rings of colour, or golden curls all round.
    if (id == "Hair_Rainbow") {
      const std::array<uint32_t, 4> bands = {0xFF5252, 0xFFB74D, 0x81C784, 0x64B5F6};
      for (size_t i = 0; i < bands.size(); ++i) {
        // Four nested ellipsoids, each smaller but set higher. The first has radius 0.23 and its
        // top at 0.207 + 0.09 = 0.297, the second radius 0.218 and its top at 0.196 + 0.115 =
        // 0.311. Each shows above the one before it, which makes the bands. The index in the mesh
        // name keeps the four sizes apart in the cache.
        const float r = 0.23f - 0.012f * static_cast<float>(i);
        piece("RainbowBand" + std::to_string(i), {r, r * 0.9f, r}, {0.0f, 0.09f + 0.025f * static_cast<float>(i), 0.04f},
              ColorFromHex(bands[i]));
      }
    } else {
      capAt(0.05f, glm::vec3(1.05f), colour);
      for (int i = 0; i < 10; ++i) {
        // Ten curls, one each 36 degrees, on an oval round the head. The doubled angle makes their
        // height wave between 0.04 and 0.12, so the ring does not look like a crown.
        const float a = glm::two_pi<float>() * static_cast<float>(i) / 10.0f;
        piece("Curl", {0.06f, 0.06f, 0.06f}, {0.17f * std::cos(a), 0.08f + 0.04f * std::sin(a * 2.0f), 0.05f + 0.15f * std::sin(a)},
              colour, 0.6f);
      }
    }
    return true;
  }
  capAt(0.04f, glm::vec3(1.0f), colour);
  if (id == "Hair_Bob") {
    for (float side : {1.0f, -1.0f}) piece("BobSide", {0.06f, 0.13f, 0.13f}, {0.155f * side, -0.03f, 0.03f}, colour);
    piece("BobBack", {0.16f, 0.13f, 0.08f}, {0.0f, -0.02f, 0.12f}, colour);
  } else if (id == "Hair_Curly") {
    for (int i = 0; i < 9; ++i) {
      // Nine curls over the top of the head, from 18 degrees at one side to 162 at the other, with
      // the fifth at 90 in the middle.
      const float a = glm::pi<float>() * (0.1f + 0.8f * static_cast<float>(i) / 8.0f);
      piece("Curl", {0.06f, 0.06f, 0.06f}, {0.15f * std::cos(a), 0.1f + 0.05f * std::sin(a), 0.02f + 0.06f * std::sin(a * 3.0f)}, colour);
    }
  } else if (id == "Hair_Ponytail") {
    const auto tail = Shared("PonyTail", [] { return shapes::MakeLimb(0.24f, 0.045f, 0.025f, 10, 3); });
    engine::MeshRenderer* t = AddPiece(head, "Outfit_Hair", tail, colour);
    t->node().SetLocalPosition({0.0f, kHeadCentre + 0.09f, 0.17f});
    // The tail hangs straight down from its node until this turn swings its end to the back, from
    // Z 0.17 to about 0.31, clear of the neck.
    t->node().SetLocalEulerAngles({-35.0f, 0.0f, 0.0f});
    piece("PonyTie", {0.035f, 0.03f, 0.035f}, {0.0f, 0.09f, 0.17f}, ColorFromHex(0xE91E63));
  } else if (id == "Hair_Bun") {
    piece("BackBun", {0.075f, 0.07f, 0.07f}, {0.0f, 0.1f, 0.16f}, colour);
  } else if (id == "Hair_Quiff") {
    engine::MeshRenderer* q = piece("Quiff", {0.11f, 0.07f, 0.1f}, {0.0f, 0.17f, -0.08f}, colour, 0.5f);
    q->node().SetLocalEulerAngles({-25.0f, 0.0f, 0.0f});
  } else if (id == "Hair_Bowl") {
    piece("BowlRim", {0.2f, 0.07f, 0.19f}, {0.0f, 0.06f, 0.0f}, colour);
  } else if (id == "Hair_LongWavy") {
    piece("LongBack", {0.18f, 0.26f, 0.09f}, {0.0f, -0.1f, 0.11f}, colour);
    for (float side : {1.0f, -1.0f}) piece("LongSide", {0.05f, 0.2f, 0.08f}, {0.165f * side, -0.1f, 0.04f}, colour);
  } else if (id == "Hair_Mullet") {
    piece("MulletBack", {0.14f, 0.15f, 0.07f}, {0.0f, -0.12f, 0.13f}, ColorFromHex(0x8C2A08));
  } else if (id == "Hair_Pigtails") {
    for (float side : {1.0f, -1.0f}) piece("Pigtail", {0.08f, 0.08f, 0.08f}, {0.2f * side, 0.03f, 0.04f}, colour);
  } else if (id == "Hair_Flame") {
    const auto flame = Shared("FlameTongue", [] { return shapes::MakeCone(0.05f, 0.16f, 10); });
    const std::array<glm::vec3, 5> tilts = {glm::vec3(0, 0, 0), {-25, 0, 0}, {20, 0, 0}, {0, 0, 28}, {0, 0, -28}};
    for (size_t i = 0; i < tilts.size(); ++i) {
      engine::MeshRenderer* f = AddPiece(head, "Outfit_Hair", flame, i % 2 == 0 ? colour : ColorFromHex(0xFFD600), 0.4f);
      const glm::quat q(glm::radians(tilts[i]));
      f->node().SetLocalRotation(q);
      // The same rotation turns the cone and its 0.15 offset, so the tongue slides round the skull
      // and still points away from it. A tilt of 28 about Z puts it at about X -0.070 and 0.132
      // above the head's centre. Turning the node alone would leave all five starting from one
      // spot.
      f->node().SetLocalPosition(glm::vec3(0.0f, kHeadCentre, 0.015f) + q * glm::vec3(0.0f, 0.15f, 0.0f));
    }
  }
  return true;
}

// Whole cuts that bring their own shape and colour come first, then the shop's cuts, then the
// natural-coloured ones on the plain cap. An unknown or empty id ends as that cap, with no
// warning.
void BuildHair(Node& head, const std::string& id, int variety) {
  static const std::array<uint32_t, 4> kHairColours = {0x3B2418, 0x1C1614, 0x8A5A2E, 0xD9B25F};
  // BuildOutfit passes the skin tone as `variety`, so natural hair colour follows the tone. There
  // are four colours to five tones, so tone 4 shares the first colour with tone 0.
  Color colour = ColorFromHex(kHairColours[static_cast<size_t>(std::abs(variety)) % kHairColours.size()]);
  const auto cap = Shared("HairCap", [] {
    // The crown and the back of the head, open in front for the face.
    Mesh m = shapes::MakeEllipsoid({kHeadRadius * 1.06f, kHeadRadius * 0.8f, kHeadRadius * 1.04f}, 24, 12);
    // The shift back is what keeps the face free: the cap's front ends at about -0.159, behind the
    // skull's -0.163, while its sides at 0.180 stand outside the skull's 0.17.
    return Moved(std::move(m), {0.0f, 0.0f, 0.018f});
  });
  const auto place = [&](engine::MeshRenderer* r, const glm::vec3& at) { r->node().SetLocalPosition({at.x, kHeadCentre + at.y, at.z}); };
  if (id == "Hair_Afro") {
    place(AddPiece(head, "Outfit_Hair", Shared("Afro", [] { return shapes::MakeEllipsoid({0.235f, 0.22f, 0.225f}, 24, 14); }), ColorFromHex(0x231814)),
          {0.0f, 0.085f, 0.035f});
    return;
  }
  if (id == "Hair_Mohawk") {
    colour = ColorFromHex(0x7C3FC4);
    place(AddPiece(head, "Outfit_Hair", cap, ColorFromHex(0x2A1E18)), {0.0f, 0.035f, 0.0f});
    const auto fin = Shared("MohawkFin", [] { return shapes::MakeEllipsoid({0.03f, 0.1f, 0.17f}, 16, 10); });
    place(AddPiece(head, "Outfit_Hair", fin, colour), {0.0f, 0.15f, 0.02f});
    return;
  }
  if (id == "Hair_Spiky" || id == "Hair_Neon") {
    colour = ColorFromHex(id == "Hair_Neon" ? 0x7CFF2E : 0xE3B948);
    place(AddPiece(head, "Outfit_Hair", cap, colour), {0.0f, 0.04f, 0.0f});
    const auto spike = Shared("Spike", [] { return shapes::MakeCone(0.045f, 0.12f, 10); });
    const std::array<glm::vec3, 7> tilts = {glm::vec3(0, 0, 0), {-30, 0, 0}, {30, 0, 0}, {0, 0, 32}, {0, 0, -32}, {20, 0, 28}, {20, 0, -28}};
    for (const glm::vec3& tilt : tilts) {
      engine::MeshRenderer* s = AddPiece(head, "Outfit_Hair", spike, colour);
      const glm::quat q(glm::radians(tilt));
      s->node().SetLocalRotation(q);
      s->node().SetLocalPosition(glm::vec3(0.0f, kHeadCentre, 0.015f) + q * glm::vec3(0.0f, 0.14f, 0.0f));
    }
    return;
  }
  // Has to come before the plain cap below, since a shop cut places its own cap and would
  // otherwise get two.
  if (BuildShopHair(head, id, cap)) return;
  place(AddPiece(head, "Outfit_Hair", cap, colour), {0.0f, 0.04f, 0.0f});
  if (id == "Hair_TopKnot") {
    place(AddPiece(head, "Outfit_Hair", Shared("Bun", [] { return shapes::MakeEllipsoid({0.065f, 0.06f, 0.065f}, 14, 8); }), colour),
          {0.0f, 0.2f, 0.03f});
  } else if (id == "Hair_Braids") {
    const auto braid = Shared("Braid", [] { return shapes::MakeLimb(0.2f, 0.035f, 0.028f, 10, 3); });
    const auto tie = Shared("BraidTie", [] { return shapes::MakeEllipsoid({0.03f, 0.022f, 0.03f}, 10, 6); });
    for (float side : {1.0f, -1.0f}) {
      engine::MeshRenderer* b = AddPiece(head, "Outfit_Hair", braid, colour);
      b->node().SetLocalPosition({0.15f * side, kHeadCentre - 0.02f, 0.04f});
      b->node().SetLocalEulerAngles({-10.0f, 0.0f, 8.0f * side});
      engine::MeshRenderer* t = AddPiece(head, "Outfit_Hair", tie, ColorFromHex(0xE0474C));
      t->node().SetLocalPosition({0.15f * side + 0.028f * side, kHeadCentre - 0.2f, 0.005f});
    }
  }
}

// The shop's further accessories, placed with `at` (head-relative) and hat crowns made by `dome`.
// False for an id that is not one of them.
template <class At, class Dome>
bool BuildShopAccessory(Node& head, const std::string& id, const At& at, const Dome& dome) {
  // `make` is stored in the cache's argument but runs, if at all, inside this call. That is why
  // the callers' lambdas may capture `dome` and other locals by reference.
  const auto add = [&](const std::string& mesh, std::function<Mesh()> make, const Color& c, float specular = 0.3f) {
    return AddPiece(head, "Outfit_Accessory", Shared(mesh, std::move(make)), c, specular);
  };
  // These helpers return a function that makes the mesh, not the mesh, so nothing is generated
  // when the name is already cached.
  const auto ellipsoid = [](glm::vec3 radii) { return [radii] { return shapes::MakeEllipsoid(radii, 14, 8); }; };
  // A ring stands upright, facing the front. Bands that go round the head are therefore placed
  // with a turn of 90 degrees about X, while glasses frames and ear bands are left as they are.
  const auto ring = [](float radius, float tube, float arc = 360.0f) {
    return [radius, tube, arc] { return shapes::MakeRing(radius, tube, arc, 28, 8); };
  };
  // `thickness` is counted from the middle to each face, so 0.012 gives a brim 0.024 thick.
  const auto disc = [](float radius, float thickness) {
    return [radius, thickness] {
      return shapes::MakeLathe({{0.0f, thickness}, {radius, thickness * 0.8f}, {radius, -thickness * 0.8f}, {0.0f, -thickness}}, 28);
    };
  };
  if (id == "Acc_Cap") {
    const Color blue = ColorFromHex(0x1E88E5);
    at(add("CapCrown", [&] { return dome(0.182f, 0.13f); }, blue), {0.0f, 0.06f, 0.01f});
    at(add("CapVisor", ellipsoid({0.12f, 0.012f, 0.1f}), blue), {0.0f, 0.07f, -0.17f}, {-8.0f, 0.0f, 0.0f});
    at(add("CapButton", ellipsoid({0.02f, 0.015f, 0.02f}), ColorFromHex(0xFFFFFF)), {0.0f, 0.19f, 0.01f});
    return true;
  }
  if (id == "Acc_Beanie") {
    const Color green = ColorFromHex(0x43A047);
    at(add("BeanieCrown", [&] { return dome(0.188f, 0.18f); }, green, 0.1f), {0.0f, 0.04f, 0.01f});
    at(add("BeanieCuff", ring(0.186f, 0.025f), ColorFromHex(0x2E7D32), 0.1f), {0.0f, 0.05f, 0.01f}, {90.0f, 0.0f, 0.0f});
    at(add("BeaniePompom", ellipsoid({0.05f, 0.05f, 0.05f}), ColorFromHex(0xFFFFFF), 0.05f), {0.0f, 0.24f, 0.01f});
    return true;
  }
  if (id == "Acc_CowboyHat") {
    const Color leather = ColorFromHex(0x8D6E63);
    at(add("CowboyBrim", disc(0.34f, 0.012f), leather), {0.0f, 0.07f, 0.0f});
    at(add("CowboyCrown", [&] { return dome(0.15f, 0.17f); }, leather), {0.0f, 0.075f, 0.0f});
    at(add("CowboyBand", ring(0.148f, 0.016f), ColorFromHex(0x4E342E)), {0.0f, 0.1f, 0.0f}, {90.0f, 0.0f, 0.0f});
    return true;
  }
  if (id == "Acc_Bandana") {
    const Color red = ColorFromHex(0xD32F2F);
    at(add("BandanaCloth", [&] { return dome(0.186f, 0.12f); }, red, 0.1f), {0.0f, 0.05f, 0.01f});
    // The two knot ends sit at positive Z, behind the head, and lean opposite ways through `side`.
    for (float side : {1.0f, -1.0f}) {
      at(add("BandanaKnot", ellipsoid({0.03f, 0.05f, 0.02f}), red, 0.1f), {0.03f * side, 0.0f, 0.19f}, {25.0f, 0.0f, 30.0f * side});
    }
    return true;
  }
  if (id == "Acc_TopHat") {
    const Color black = ColorFromHex(0x212121);
    at(add("TopHatBrim", disc(0.22f, 0.012f), black, 0.4f), {0.0f, 0.13f, 0.0f});
    at(add("TopHatCrown", [] { return shapes::MakeLathe({{0.0f, 0.3f}, {0.125f, 0.3f}, {0.12f, 0.0f}, {0.0f, 0.0f}}, 24); }, black, 0.4f),
       {0.0f, 0.13f, 0.0f});
    at(add("TopHatBand", ring(0.122f, 0.018f), ColorFromHex(0xC62828)), {0.0f, 0.17f, 0.0f}, {90.0f, 0.0f, 0.0f});
    return true;
  }
  if (id == "Acc_Headband") {
    at(add("Headband", ring(0.178f, 0.022f), ColorFromHex(0xFF4081), 0.2f), {0.0f, 0.07f, 0.0f}, {90.0f, 0.0f, 0.0f});
    return true;
  }
  if (id == "Acc_RoundGlasses") {
    const Color frame = ColorFromHex(0x6D4C41);
    for (float side : {1.0f, -1.0f}) {
      at(add("RoundLensFrame", ring(0.042f, 0.008f), frame, 0.6f), {0.065f * side, 0.025f, -0.172f});
      at(add("RoundLens", ellipsoid({0.038f, 0.038f, 0.004f}), ColorFromHex(0xB3E5FC), 0.95f), {0.065f * side, 0.025f, -0.17f});
    }
    at(add("RoundBridge", [] { return shapes::MakeBox({0.03f, 0.008f, 0.008f}); }, frame), {0.0f, 0.03f, -0.178f});
    return true;
  }
  if (id == "Acc_Moustache") {
    for (float side : {1.0f, -1.0f}) {
      at(add("MoustacheHalf", ellipsoid({0.05f, 0.018f, 0.02f}), ColorFromHex(0x3E2723), 0.1f), {0.04f * side, -0.045f, -0.165f},
         {0.0f, 0.0f, -14.0f * side});
    }
    return true;
  }
  if (id == "Acc_Earmuffs") {
    // Left unturned, the half ring runs over the top of the head and ends at X 0.2 on each side,
    // where the puffs at 0.19 cover its ends.
    at(add("EarmuffBand", ring(0.2f, 0.014f, 180.0f), ColorFromHex(0xFFFFFF)), {0.0f, 0.0f, 0.0f});
    for (float side : {1.0f, -1.0f}) {
      at(add("EarmuffPuff", ellipsoid({0.045f, 0.06f, 0.06f}), ColorFromHex(0xF48FB1), 0.05f), {0.19f * side, 0.0f, 0.0f});
    }
    return true;
  }
  if (id == "Acc_VikingHelmet") {
    const Color steel = ColorFromHex(0x9E9E9E);
    at(add("VikingDome", [&] { return dome(0.19f, 0.17f); }, steel, 0.7f), {0.0f, 0.05f, 0.01f});
    at(add("VikingRim", ring(0.19f, 0.018f), ColorFromHex(0x795548)), {0.0f, 0.055f, 0.01f}, {90.0f, 0.0f, 0.0f});
    for (float side : {1.0f, -1.0f}) {
      // A negative turn about Z tips a cone towards +X, so multiplying by -side leans each horn
      // outwards on its own side.
      at(add("VikingHorn", [] { return shapes::MakeCone(0.035f, 0.16f, 12); }, ColorFromHex(0xFFF8E1), 0.3f),
         {0.2f * side, 0.16f, 0.01f}, {0.0f, 0.0f, -55.0f * side});
    }
    return true;
  }
  if (id == "Acc_Halo") {
    at(add("Halo", ring(0.13f, 0.016f), ColorFromHex(0xFFEB3B), 0.9f), {0.0f, 0.32f, 0.01f}, {90.0f, 0.0f, 0.0f});
    return true;
  }
  if (id == "Acc_Tiara") {
    at(add("TiaraBand", ring(0.17f, 0.01f, 150.0f), ColorFromHex(0xE1BEE7), 0.8f), {0.0f, 0.12f, 0.0f}, {90.0f, 0.0f, 195.0f});
    const auto point = [] { return shapes::MakeCone(0.018f, 0.06f, 8); };
    for (int i = -2; i <= 2; ++i) {
      // Five points at -36, -18, 0, 18 and 36 degrees, measured from straight ahead. The last
      // stands at X 0.100 and Z -0.128, so the row follows the curve of the forehead.
      const float a = glm::radians(18.0f * static_cast<float>(i));
      at(add("TiaraPoint", point, ColorFromHex(0xE1BEE7), 0.8f), {0.17f * std::sin(a), 0.13f, -0.17f * std::cos(a) + 0.01f});
    }
    at(add("TiaraGem", ellipsoid({0.022f, 0.022f, 0.012f}), ColorFromHex(0xF06292), 0.9f), {0.0f, 0.15f, -0.17f});
    return true;
  }
  if (id == "Acc_WizardHat") {
    const Color night = ColorFromHex(0x3949AB);
    at(add("WizardBrim", disc(0.27f, 0.01f), night), {0.0f, 0.09f, 0.0f});
    at(add("WizardCone", [] { return shapes::MakeCone(0.17f, 0.42f, 20); }, night), {0.0f, 0.09f, 0.0f}, {-8.0f, 0.0f, 0.0f});
    for (const glm::vec3& star : {glm::vec3(0.05f, 0.2f, -0.12f), glm::vec3(-0.07f, 0.28f, -0.08f), glm::vec3(0.02f, 0.36f, -0.05f)}) {
      at(add("WizardStar", ellipsoid({0.02f, 0.02f, 0.01f}), ColorFromHex(0xFFEB3B), 0.9f), star);
    }
    return true;
  }
  if (id == "Acc_Crown") {
    const Color gold = ColorFromHex(0xFFC93C);
    at(add("RoyalBand", [] { return shapes::MakeLathe({{0.0f, 0.07f}, {0.15f, 0.07f}, {0.16f, 0.0f}, {0.15f, -0.03f}, {0.0f, -0.03f}}, 28); }, gold, 0.9f),
       {0.0f, 0.2f, 0.01f});
    for (int i = 0; i < 7; ++i) {
      const float a = glm::two_pi<float>() * static_cast<float>(i) / 7.0f;
      at(add("RoyalPoint", [] { return shapes::MakeCone(0.035f, 0.12f, 10); }, gold, 0.9f),
         {0.145f * std::cos(a), 0.27f, 0.01f + 0.145f * std::sin(a)});
    }
    at(add("RoyalVelvet", ellipsoid({0.13f, 0.06f, 0.13f}), ColorFromHex(0xC62828), 0.2f), {0.0f, 0.27f, 0.01f});
    return true;
  }
  // False tells BuildAccessory to log the unknown id. Each branch above has to return true, or a
  // piece that was drawn would be reported as missing.
  return false;
}

void BuildAccessory(Node& head, const std::string& id, const std::string& haircut) {
  if (id.empty()) return;
  // Over an afro, hats sit higher and a little wider.
  const bool big = haircut == "Hair_Afro" && (id == "Acc_HardHat" || id == "Acc_GoldenHelmet" || id == "Acc_PartyCrown");
  // Over an afro a cheek guard at X 0.175 moves out to 0.21, its mesh grows by the same 1.2 and it
  // rises by 0.1. A new hat that should clear an afro has to be added to the test above.
  const float lift = big ? 0.1f : 0.0f, widen = big ? 1.2f : 1.0f;
  // Shared by the basic accessories and, as a template argument, by the shop's. Going through it
  // is what applies the head centre and the lift, so a piece placed directly on its node would
  // miss both.
  const auto at = [&](engine::MeshRenderer* r, const glm::vec3& p, const glm::vec3& euler = glm::vec3(0.0f)) {
    r->node().SetLocalPosition({p.x * widen, kHeadCentre + p.y + lift, p.z});
    r->node().SetLocalEulerAngles(euler);
    if (big) r->node().SetLocalScale(glm::vec3(widen));
  };
  // A quarter ellipse in eight steps of 11.25 degrees, from the tip down to the rim. For radius
  // 0.19 and height 0.17 the middle step is at radius 0.134 and height 0.120. The extra point at
  // -0.01 adds a short straight lip, so the edge tucks under whatever rim is put on it.
  const auto dome = [](float radius, float height) {
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= 8; ++i) {
      const float phi = glm::half_pi<float>() * static_cast<float>(i) / 8.0f;
      profile.emplace_back(i == 0 ? 0.0f : radius * std::sin(phi), height * std::cos(phi));
    }
    profile.emplace_back(radius, -0.01f);
    return shapes::MakeLathe(profile, 24);
  };
  // The hard hat and the golden helmet share one dome mesh and differ in colour, shine and the
  // parts added to it: crest and cheek guards for gold, brim and ridge otherwise.
  if (id == "Acc_HardHat" || id == "Acc_GoldenHelmet") {
    const bool gold = id == "Acc_GoldenHelmet";
    const Color colour = gold ? ColorFromHex(0xF0C23B) : ColorFromHex(0xF5C518);
    const float specular = gold ? 0.9f : 0.45f;
    at(AddPiece(head, "Outfit_Accessory", Shared("HatDome", [&] { return dome(0.19f, 0.17f); }), colour, specular), {0.0f, 0.055f, 0.01f}, {-6.0f, 0.0f, 0.0f});
    if (gold) {
      at(AddPiece(head, "Outfit_Accessory", Shared("Crest", [] { return shapes::MakeEllipsoid({0.025f, 0.09f, 0.19f}, 16, 10); }), ColorFromHex(0xC8262C), 0.3f),
         {0.0f, 0.2f, 0.03f}, {-6.0f, 0.0f, 0.0f});
      for (float side : {1.0f, -1.0f}) {
        at(AddPiece(head, "Outfit_Accessory", Shared("CheekGuard", [] { return shapes::MakeEllipsoid({0.02f, 0.08f, 0.07f}, 12, 8); }), colour, specular),
           {0.175f * side, -0.03f, 0.02f});
      }
    } else {
      at(AddPiece(head, "Outfit_Accessory", Shared("HatBrim", [] {
                    Mesh m = shapes::MakeLathe({{0.0f, 0.012f}, {0.24f, 0.01f}, {0.245f, 0.0f}, {0.24f, -0.01f}, {0.0f, -0.012f}}, 24);
                    shapes::TransformMesh(m, glm::scale(glm::mat4(1.0f), {0.92f, 1.0f, 1.0f}));
                    return m;
                  }), colour, specular),
         {0.0f, 0.05f, -0.005f}, {-6.0f, 0.0f, 0.0f});
      at(AddPiece(head, "Outfit_Accessory", Shared("HatRidge", [] { return shapes::MakeEllipsoid({0.03f, 0.05f, 0.17f}, 12, 8); }), colour, specular),
         {0.0f, 0.19f, 0.02f}, {-6.0f, 0.0f, 0.0f});
    }
    return;
  }
  if (id == "Acc_Goggles" || id == "Acc_Sunglasses") {
    const bool goggles = id == "Acc_Goggles";
    // The goggle lens is turned as a disc on the vertical axis, then tipped 90 degrees in the mesh
    // so that its flat face looks ahead. The node's rotation stays free to angle each lens round
    // the face by 16 degrees.
    const auto lens = goggles ? Shared("GoggleLens", [] { return Moved(shapes::MakeLathe({{0.0f, 0.02f}, {0.045f, 0.018f}, {0.05f, 0.0f}, {0.05f, -0.02f}, {0.0f, -0.02f}}, 16), {0, 0, 0}, {90, 0, 0}); })
                              : Shared("ShadeLens", [] { return shapes::MakeEllipsoid({0.052f, 0.038f, 0.015f}, 14, 8); });
    const Color lensColour = goggles ? ColorFromHex(0x6FC7E8) : ColorFromHex(0x121217);
    for (float side : {1.0f, -1.0f}) {
      at(AddPiece(head, "Outfit_Accessory", lens, lensColour, 0.95f), {0.06f * side, 0.025f, -0.165f}, {0.0f, -16.0f * side, 0.0f});
    }
    if (goggles) {
      at(AddPiece(head, "Outfit_Accessory", Shared("GoggleBand", [] { return shapes::MakeRing(0.176f, 0.014f, 360.0f, 32, 8); }), ColorFromHex(0x3B3B44)),
         {0.0f, 0.025f, 0.0f}, {90.0f, 0.0f, 0.0f});
    } else {
      at(AddPiece(head, "Outfit_Accessory", Shared("ShadeBridge", [] { return shapes::MakeBox({0.04f, 0.01f, 0.01f}); }), ColorFromHex(0x121217)),
         {0.0f, 0.04f, -0.172f});
      for (float side : {1.0f, -1.0f}) {
        at(AddPiece(head, "Outfit_Accessory", Shared("ShadeArm", [] { return shapes::MakeBox({0.008f, 0.008f, 0.17f}); }), ColorFromHex(0x121217)),
           {0.165f * side, 0.035f, -0.07f});
      }
    }
    return;
  }
  if (id == "Acc_Headphones") {
    at(AddPiece(head, "Outfit_Accessory", Shared("HeadBand", [] { return shapes::MakeRing(0.2f, 0.018f, 190.0f, 24, 8); }), ColorFromHex(0x2A2A33), 0.5f),
       {0.0f, 0.0f, 0.0f});
    for (float side : {1.0f, -1.0f}) {
      // The cup is a disc on the vertical axis, tipped in the mesh to lie against the ear, so one
      // mesh fits both sides without a turn on the node.
      at(AddPiece(head, "Outfit_Accessory", Shared("EarCup", [] { return Moved(shapes::MakeLathe({{0.0f, 0.03f}, {0.06f, 0.028f}, {0.065f, 0.0f}, {0.06f, -0.028f}, {0.0f, -0.03f}}, 18), {0, 0, 0}, {0, 0, 90}); }), ColorFromHex(0xE0474C), 0.5f),
         {0.19f * side, 0.0f, 0.0f});
    }
    return;
  }
  if (id == "Acc_PartyCrown") {
    const Color gold = ColorFromHex(0xF2C94C);
    at(AddPiece(head, "Outfit_Accessory", Shared("CrownBand", [] { return shapes::MakeLathe({{0.0f, 0.04f}, {0.11f, 0.04f}, {0.12f, 0.0f}, {0.11f, -0.035f}, {0.0f, -0.035f}}, 24); }), gold, 0.85f),
       {0.0f, 0.19f, 0.01f});
    const auto point = Shared("CrownPoint", [] { return shapes::MakeCone(0.03f, 0.08f, 10); });
    const auto gem = Shared("CrownGem", [] { return shapes::MakeEllipsoid({0.018f, 0.018f, 0.018f}, 10, 6); });
    for (int i = 0; i < 5; ++i) {
      // The quarter turn puts the first point at 90 degrees, the middle of the back. The others
      // follow each 72 degrees, so the front, at 270, falls between the points at 234 and 306.
      const float a = glm::two_pi<float>() * static_cast<float>(i) / 5.0f + glm::half_pi<float>();
      at(AddPiece(head, "Outfit_Accessory", point, gold, 0.85f), {0.105f * std::cos(a), 0.225f, 0.01f + 0.105f * std::sin(a)});
      at(AddPiece(head, "Outfit_Accessory", gem, i % 2 == 0 ? ColorFromHex(0xE0474C) : ColorFromHex(0x4C8FE0), 0.9f),
         {0.105f * std::cos(a), 0.31f, 0.01f + 0.105f * std::sin(a)});
    }
    return;
  }
  // The shop's ids are tried last, and the warning is reached when none of the branches knows the
  // id. A bad id costs the accessory, not the character.
  if (BuildShopAccessory(head, id, at, dome)) return;
  engine::log::Warning("character accessory \"{}\" is not known; drawn without one", id);
}

// Needs all the joints in place, as the builders use them without a null check. It just adds
// pieces, so an outfit already on the body has to be cleared first.
void BuildOutfit(const BodyParts& parts, const CharacterLook& look) {
  BuildBody(parts, look);
  BuildHair(*parts.head, look.haircut, look.skinTone);
  BuildAccessory(*parts.head, look.accessory, look.haircut);
}

// Removes every renderer node the model made (body pieces and outfit alike).
void ClearOutfit(const BodyParts& parts) {
  // Joints are children of joints too, but they carry no MeshRenderer, so this removes the clothes
  // and leaves the skeleton whole. Pieces are gathered first, so nothing is destroyed while the
  // children are being walked.
  for (Node* part : parts.All()) {
    if (!part) continue;
    std::vector<Node*> doomed;
    for (const auto& child : part->children()) {
      if (child->GetComponent<engine::MeshRenderer>() && !child->IsDestroyed()) doomed.push_back(child.get());
    }
    // Outside a running scene (a template) the old pieces are switched off instead.
    for (Node* node : doomed) {
      if (engine::Runtime::HasCurrent()) {
        engine::Destroy(node);
      } else {
        // A piece switched off here stays in the tree. Renderers skips inactive nodes for that
        // reason, so an old outfit is neither listed nor tinted.
        node->SetActive(false);
      }
    }
  }
}

// --- animation: each clip drives one "time" track; the rig turns it into the pose
constexpr float kIdleLength = 12.0f;
// The clip's time divided by this gives the phase of the step. The two footstep events are placed
// in the same time, so a different length means moving them as well.
constexpr float kWalkLength = 1.0f;

// Eases from 0 to 1 between the edges and stays flat outside them, with no sudden start or stop.
// Halfway, Smooth(0.26, 0.4, 0.33) gives 0.5. The edges have to differ, since their distance is
// the divisor.
float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

// Works on a copy and keeps what the outfit leaves empty. The skin tone is not part of the
// exchange, so characters in the same clothes still differ.
CharacterLook CharacterLook::Wearing(const EquippedOutfit& outfit) const {
  CharacterLook look = *this;
  if (!outfit.skin.empty()) look.skin = outfit.skin;
  if (!outfit.haircut.empty()) look.haircut = outfit.haircut;
  if (!outfit.accessory.empty()) look.accessory = outfit.accessory;
  return look;
}

// The order is that of Part, and ApplyPose pairs the result with its angles by index. Entries may
// be null, so users of the list check each one.
std::array<Node*, BodyParts::kCount> BodyParts::All() const {
  return {pelvis.get(), leftHips.get(), leftKnee.get(), leftFoot.get(), rightHips.get(), rightKnee.get(), rightFoot.get(),
          leftArm.get(), leftElbow.get(), rightArm.get(), rightElbow.get(), middleSpine.get(), head.get()};
}

// Also the names BuildCharacter gives the joint nodes, in the order of Part.
const std::array<const char*, BodyParts::kCount>& BodyParts::Names() {
  static const std::array<const char*, kCount> names = {"pelvis",   "leftHips",  "leftKnee",  "leftFoot",   "rightHips",
                                                         "rightKnee", "rightFoot", "leftArm",   "leftElbow",  "rightArm",
                                                         "rightElbow", "middleSpine", "head"};
  return names;
}

std::shared_ptr<const engine::AnimatorController> CharacterAnimatorController() {
  // Built on the first call and shared by all characters, so it has to stay unchanged afterwards,
  // which the const pointer enforces.
  static const std::shared_ptr<const engine::AnimatorController> controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddParameter("Idle", engine::AnimatorParameterType::Float, 0.0f);
    c->AddParameter("MovementSpeed", engine::AnimatorParameterType::Float, 0.0f);
    auto idle = std::make_shared<engine::AnimationClip>("Idle");
    idle->loop = true;
    // The track rises from 0 to the clip's length over that same length, so its value is simply
    // the time within the clip. ApplyPose computes the pose from that number.
    idle->AddFloat("time", engine::AnimationCurve::Linear(0.0f, 0.0f, kIdleLength, kIdleLength));
    idle->SetLength(kIdleLength);
    auto walk = std::make_shared<engine::AnimationClip>("Walk");
    walk->loop = true;
    walk->AddFloat("time", engine::AnimationCurve::Linear(0.0f, 0.0f, kWalkLength, kWalkLength));
    walk->SetLength(kWalkLength);
    // A foot lands at each quarter where the legs are furthest apart.
    walk->AddEvent(0.25f, "PlayFootStepEffects");
    walk->AddEvent(0.75f, "PlayFootStepEffects");
    engine::AnimatorState idleState;
    idleState.name = "Idle";
    idleState.clip = idle;
    // The same parameter also picks the kind of idle in ApplyPose, so characters with equal values
    // share both the pose and the moment in the loop.
    idleState.cycleOffsetParameter = "Idle";  // characters do not breathe in step
    c->AddState(idleState);
    engine::AnimatorState walkState;
    walkState.name = "Walk";
    walkState.clip = walk;
    // The parameter ties the pace of the steps to how fast the character moves, on top of this
    // fixed rate.
    walkState.speed = 1.6f;
    walkState.speedParameter = "MovementSpeed";
    c->AddState(walkState);
    // A speed of 0.05 just starts the walk and 0.04 ends it. At exactly 0.0499 neither condition
    // holds, so the current state stays and the two cannot alternate.
    c->AddTransition("Idle", "Walk", {{engine::ConditionMode::Greater, "MovementSpeed", 0.0499f}});
    c->AddTransition("Walk", "Idle", {{engine::ConditionMode::Less, "MovementSpeed", 0.0499f}});
    return c;
  }();
  return controller;
}

// The caller owns the returned root. Destroying it takes the joints, the outfit and the model with
// it.
std::unique_ptr<Node> MakeCharacter(const CharacterLook& look) {
  auto root = std::make_unique<Node>("Character");
  BuildCharacter(*root, look);
  return root;
}

CharacterModel* BuildCharacter(Node& node, const CharacterLook& look) {
  Node* root = &node;
  BodyParts parts;
  std::array<Node*, BodyParts::kCount> made{};
  // Parents first: the spine comes before the arms and the head.
  constexpr std::array<int, BodyParts::kCount> kOrder = {kPelvis, kSpine, kHead, kLeftArm, kLeftElbow, kRightArm, kRightElbow,
                                                         kLeftHips, kLeftKnee, kLeftFoot, kRightHips, kRightKnee, kRightFoot};
  // A parent's node has to exist before its children are made. In the plain order of Part, the
  // left arm (7) would look up the spine (11) while that entry is still null.
  for (int index : kOrder) {
    const auto i = static_cast<size_t>(index);
    Node* parent = kParent[i] < 0 ? root : made[static_cast<size_t>(kParent[i])];
    made[i] = parent->CreateChild(BodyParts::Names()[i]);
    made[i]->SetLocalPosition(RestPositions()[i]);
  }
  parts.pelvis = made[kPelvis];
  parts.leftHips = made[kLeftHips];
  parts.leftKnee = made[kLeftKnee];
  parts.leftFoot = made[kLeftFoot];
  parts.rightHips = made[kRightHips];
  parts.rightKnee = made[kRightKnee];
  parts.rightFoot = made[kRightFoot];
  parts.leftArm = made[kLeftArm];
  parts.leftElbow = made[kLeftElbow];
  parts.rightArm = made[kRightArm];
  parts.rightElbow = made[kRightElbow];
  parts.middleSpine = made[kSpine];
  parts.head = made[kHead];
  // The pieces hang on the joints, so they can only be built once all the joints exist.
  BuildOutfit(parts, look);

  auto* animator = root->AddComponent<engine::Animator>(CharacterAnimatorController());
  auto* model = root->AddComponent<CharacterModel>();
  model->bodyParts = parts;
  model->m_look = look;
  // Set before BindAnimator, which does nothing while this reference is empty.
  model->m_animator = animator;
  model->BindAnimator();
  // Puts the joints into their pose at once, so a new character does not stand with all angles at
  // zero until its first LateUpdate.
  model->ApplyPose();
  return model;
}

void CharacterModel::Awake() {
  // An animator already set by BuildCharacter, or remapped after a copy, is kept. The search
  // covers a model that was added to a node by other means.
  if (!m_animator.get()) m_animator = node().GetComponent<engine::Animator>();
  BindAnimator();
}

void CharacterModel::BindAnimator() {
  engine::Animator* animator = m_animator.get();
  if (!animator) return;
  // Bound again on every copy: a copied animator's bindings would still write the original.
  engine::Ref<CharacterModel> self(this);
  // The binding lives in the animator and may be called after the model is gone, so it holds a Ref
  // and checks it rather than keeping a bare `this`. The stored time is read by the next
  // ApplyPose.
  animator->BindFloat("time", [self](float value) {
    if (CharacterModel* model = self.get()) model->m_clipTime = value;
  });
}

// A copied model starts with references to the original's nodes. Each Ref the model holds needs
// its line here, or the copy would pose and undress the original. A joint added to BodyParts has
// to be added here as well.
void CharacterModel::RemapReferences(const engine::CloneMap& map) {
  map.Remap(bodyParts.pelvis);
  map.Remap(bodyParts.leftHips);
  map.Remap(bodyParts.leftKnee);
  map.Remap(bodyParts.leftFoot);
  map.Remap(bodyParts.rightHips);
  map.Remap(bodyParts.rightKnee);
  map.Remap(bodyParts.rightFoot);
  map.Remap(bodyParts.leftArm);
  map.Remap(bodyParts.leftElbow);
  map.Remap(bodyParts.rightArm);
  map.Remap(bodyParts.rightElbow);
  map.Remap(bodyParts.middleSpine);
  map.Remap(bodyParts.head);
  map.Remap(m_animator);
}

// Clearing has to come first: done after the build, it would remove the new pieces too. Joints,
// animator and binding are untouched, so the character goes on in the same pose. The new pieces
// have new materials, so an earlier tint is lost.
void CharacterModel::Dress(const CharacterLook& look) {
  ClearOutfit(bodyParts);
  m_look = look;
  BuildOutfit(bodyParts, look);
}

// Built anew on each call. The pointers are good until the next Dress, which replaces the pieces
// behind them.
std::vector<engine::MeshRenderer*> CharacterModel::Renderers() const {
  std::vector<engine::MeshRenderer*> out;
  for (Node* part : bodyParts.All()) {
    if (!part) continue;
    for (const auto& child : part->children()) {
      // Pieces marked for destruction can still be in the list of children after Dress, and those
      // cleared outside a running scene remain there switched off. Without this test the old
      // outfit would come back among the new.
      if (child->IsDestroyed() || !child->activeSelf()) continue;
      if (auto* renderer = child->GetComponent<engine::MeshRenderer>()) out.push_back(renderer);
    }
  }
  return out;
}

// Overwrites the colour of each piece now worn, skin and hair included, and keeps no record of the
// old ones. Shine and rim stay as they were. Building the outfit again through Dress brings the
// colours back.
void CharacterModel::Tint(const engine::Color& color) {
  for (engine::MeshRenderer* renderer : Renderers()) {
    if (engine::Material* material = renderer->material()) material->SetColor("_Color", color);
  }
}

// The pose is written anew on each frame, so anything else that moves a joint is overwritten while
// the animator is enabled. Switching the animator off is how to hand the joints over.
void CharacterModel::LateUpdate() {
  engine::Animator* animator = m_animator.get();
  // A disabled animator is a ragdoll (or a still statue): the pose is the physics'.
  if (!animator || !animator->isActiveAndEnabled()) return;
  ApplyPose();
}

// Works out the whole pose from the state, the clip time and "Idle", with nothing carried over
// from the last frame, so it can be called at any moment and repeated without drift. Angles not
// set below stay zero.
void CharacterModel::ApplyPose() {
  engine::Animator* animator = m_animator.get();
  const auto parts = bodyParts.All();
  std::array<glm::vec3, BodyParts::kCount> euler{};  // degrees
  glm::vec3 pelvisOffset(0.0f);
  const float tau = glm::two_pi<float>();
  // With no animator the character counts as idle, with a blend of 0, the relaxed stance.
  const bool walking = animator && animator->currentStateName() == "Walk";
  const float t = m_clipTime;
  if (walking) {
    const float p = t / kWalkLength;
    // Two sines a quarter apart drive the whole step. At phase 0.25, s is 1 and c is 0: the left
    // leg is 28 degrees forward, the right one 28 back, and both knees are straight. That is the
    // moment of the first footstep event.
    const float s = std::sin(tau * p), c = std::cos(tau * p);
    euler[kLeftHips].x = 28.0f * s;
    euler[kRightHips].x = -28.0f * s;
    // A knee bends just while its own leg swings forward. At phase 0 the left one is at -50 as the
    // leg passes under the body, which lifts the foot off the floor. The negative sign folds the
    // shin backwards.
    euler[kLeftKnee].x = -50.0f * std::max(0.0f, c);
    euler[kRightKnee].x = -50.0f * std::max(0.0f, -c);
    // The ankle takes back 40 percent of the leg's tilt, so the sole stays closer to level: with
    // the hip at 0 and the knee at -50, the foot turns by +20.
    euler[kLeftFoot].x = -0.4f * (euler[kLeftHips].x + euler[kLeftKnee].x);
    euler[kRightFoot].x = -0.4f * (euler[kRightHips].x + euler[kRightKnee].x);
    // Each arm swings against the leg on its side. The fixed 6 degrees about Z hold the arms away
    // from the torso.
    euler[kLeftArm] = {-24.0f * s, 0.0f, 6.0f};
    euler[kRightArm] = {24.0f * s, 0.0f, -6.0f};
    euler[kLeftElbow].x = 18.0f + 8.0f * std::max(0.0f, -s);
    euler[kRightElbow].x = 18.0f + 8.0f * std::max(0.0f, s);
    euler[kSpine] = {-5.0f, -5.0f * s, 0.0f};
    euler[kPelvis].y = 6.0f * s;
    euler[kHead] = {3.0f, 4.0f * s, 0.0f};
    // The body sinks by up to 0.025 when the legs are furthest apart, twice in a cycle, because
    // spread legs reach less far down. Without it the feet would leave the floor at each stride.
    pelvisOffset.y = -0.025f * std::abs(s);
  } else {
    // Three idles blended by "Idle": relaxed (0), hands on hips (0.5), waving (1).
    const float v = animator ? std::clamp(animator->GetFloat("Idle"), 0.0f, 1.0f) : 0.0f;
    // Mostly one of the three, blended only near the borders.
    const float relaxed = 1.0f - Smooth(0.26f, 0.4f, v);
    // Below 0.26 the stance is fully relaxed, from 0.4 to 0.6 hands on hips, and above 0.74
    // waving. A value of 0.33 gives half relaxed and half on hips.
    const float waving = Smooth(0.6f, 0.74f, v);
    // The remainder, so the three weights add up to 1. It cannot go negative because the two
    // blends do not overlap: the first ends at 0.4 and the second starts at 0.6.
    const float onHips = 1.0f - relaxed - waving;
    // The periods of breath, sway and look (3, 4, 6 and 2 seconds) all divide the 12-second clip,
    // so the loop closes without a jump. A new period should divide it too.
    const float breath = std::sin(tau * t / 3.0f);
    const float sway = std::sin(tau * t / 4.0f);
    const float look = std::sin(tau * t / 6.0f) * 0.7f + std::sin(tau * t / 2.0f) * 0.3f;
    // An envelope for the wave: the arm goes up between 6.5 and 7.3 seconds, stays up, and comes
    // down between 10.2 and 11. At 6.9 it is halfway. It is 0 at both ends of the clip.
    const float raise = Smooth(6.5f, 7.3f, t) * (1.0f - Smooth(10.2f, 11.0f, t));
    // This period does not divide 12 seconds. The jump where the clip wraps is not seen, because
    // the swing is multiplied by `raise`, which is 0 there.
    const float swing = std::sin(tau * t / 0.55f);

    euler[kSpine].x = 2.0f * breath;
    // A relaxed character looks around by up to 35 degrees to each side, the other two by up to
    // 15.
    euler[kHead] = {3.0f * breath - 4.0f * onHips, look * (15.0f + 20.0f * relaxed), 4.0f * sway * onHips};
    euler[kPelvis].z = sway * (2.0f + 3.0f * onHips);
    // The spine leans against the pelvis and takes back most of its sway, 3.5 of 5 degrees with
    // hands on hips, so the hips move and the shoulders stay nearly level.
    euler[kSpine].z = -sway * (1.5f + 2.0f * onHips);
    pelvisOffset.y = 0.004f * breath;
    euler[kLeftHips].z = 2.0f + 3.0f * onHips;
    euler[kRightHips].z = -2.0f - 3.0f * onHips;
    // Undoes the outward spread of the leg, so the soles do not tip onto their edges.
    euler[kLeftFoot].z = -euler[kLeftHips].z;
    euler[kRightFoot].z = -euler[kRightHips].z;
    // Arms: relaxed hang, akimbo, or the right one waving.
    const glm::vec3 leftRelaxed{4.0f * sway, 0.0f, 8.0f + 1.5f * breath};
    const glm::vec3 leftAkimbo{-10.0f, 0.0f, 42.0f};
    // The left arm hangs relaxed while the right one waves, so it takes the weight of both
    // stances. The factors still add up to 1.
    euler[kLeftArm] = leftRelaxed * (relaxed + waving) + leftAkimbo * onHips;
    euler[kLeftElbow] = glm::vec3(12.0f, 0.0f, 0.0f) * (relaxed + waving) + glm::vec3(-20.0f, 0.0f, -95.0f) * onHips;
    const glm::vec3 rightRelaxed{-4.0f * sway, 0.0f, -8.0f - 1.5f * breath};
    const glm::vec3 rightAkimbo{-10.0f, 0.0f, -42.0f};
    // With `raise` at 0 this is close to the relaxed hang, so a waving character stands with the
    // arm down for most of the clip. At 1 the arm is at -148 degrees, up beside the head.
    const glm::vec3 rightWave{0.0f, 0.0f, -8.0f - 140.0f * raise};
    euler[kRightArm] = rightRelaxed * relaxed + rightAkimbo * onHips + rightWave * waving;
    // Once the arm is up, the forearm swings between -53 and +3 degrees, which is the wave itself.
    // The forward bend of 12 degrees fades out as the arm rises.
    euler[kRightElbow] = glm::vec3(12.0f, 0.0f, 0.0f) * relaxed + glm::vec3(-20.0f, 0.0f, 95.0f) * onHips +
                         glm::vec3(12.0f * (1.0f - raise), 0.0f, raise * (-25.0f + 28.0f * swing)) * waving;
  }
  for (size_t i = 0; i < BodyParts::kCount; ++i) {
    Node* part = parts[i];
    if (!part) continue;
    // Position and rotation are set outright, not added to, and the walking dip or the breath goes
    // to the pelvis alone, from where the other joints inherit it.
    part->SetLocalPosition(RestPositions()[i] + (i == kPelvis ? pelvisOffset : glm::vec3(0.0f)));
    part->SetLocalRotation(glm::quat(glm::radians(euler[i])));
  }
}

CharacterLook BonusCharacterLook(int index) {
  // Builders on a site, mostly: work clothes and hard hats, with a few others among them.
  static const std::array<const char*, 6> skins = {"Skin_Overalls", "Skin_Classic", "Skin_Lumberjack", "Skin_Firefighter",
                                                   "Skin_Overalls", "Skin_Classic"};
  static const std::array<const char*, 5> hair = {"Hair_ShortCrop", "Hair_Braids", "Hair_Spiky", "Hair_ShortCrop", "Hair_TopKnot"};
  static const std::array<const char*, 4> hats = {"Acc_HardHat", "Acc_HardHat", "", "Acc_Goggles"};
  // The sign is dropped, so -3 looks the same as 3. The same index gives the same look each time,
  // with no random numbers involved.
  const auto i = static_cast<size_t>(std::abs(index));
  // The factors step through the lists at different rates, so neighbours differ. Index 0 gives
  // overalls, braids, no hat and tone 0, and index 1 gives classic, top knot, goggles and tone 2.
  // Hair and tone both repeat after five, and the full sequence after sixty.
  return {skins[i % skins.size()], hair[(i * 3 + 1) % hair.size()], hats[(i * 5 + 2) % hats.size()], static_cast<int>(i * 7 % 5)};
}

}  // namespace Tolvek
