// One placed bomb: sits on a building element (as its child), blinks its LED, and when it
// explodes cuts the slab of its element between its two cutting planes, plays its effects and
// disappears. A cross shows while it is marked for removal.
//
// The LED is a small renderer whose emission follows the blink weight (the weight a skinned
// model would give its LED blend shape).
#pragma once

#include "gameplay/building/object_slicer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"

namespace Tolvek {

class Bomb : public engine::ComponentBase<Bomb> {
 public:
  engine::Ref<engine::Node> m_signRemoveCross{};
  engine::Ref<ObjectSlicer> m_upSlicer{};
  engine::Ref<ObjectSlicer> m_downSlicer{};
  engine::Ref<engine::MeshRenderer> m_renderer{};  // the LED
  engine::Color m_ledColor{1.0f, 0.1f, 0.05f, 1.0f};
  float m_ledBlinkSpeed = 6.0f;
  float m_ledBlinkAmplitude = 1.0f;
  float m_ledBlinkSpeedOnExplode = 30.0f;
  engine::Ref<engine::Node> m_objectToExplode{};

  void RemapReferences(const engine::CloneMap& map) override;

  engine::Node* ObjectToExplode() const { return m_objectToExplode.get(); }

  // The detonation has started: the LED blinks fast.
  void PreExplosion() { m_ledBlinkSpeed = m_ledBlinkSpeedOnExplode; }
  // Cut, effects, then the bomb goes.
  void Explode();
  void SliceObjectToExplode();
  void PlayExplosionEffects();
  // Shows (true) or hides the removal cross.
  void RemovePreview(bool show);
  void Remove();

  // Weight of the LED this frame: sin(time × speed) × amplitude.
  float ledWeight() const { return m_ledWeight; }

 protected:
  void Update() override;

 private:
  float m_ledWeight = 0.0f;
};

}  // namespace Tolvek
