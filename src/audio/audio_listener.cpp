/*
 * Places the listener node under a target and, separately, makes a node copy another node's
 * rotation. The manager starts with the default target when it wakes, and SetAudioListener moves
 * it later. The setter stays idle until the configuration callback registered in Start looks up
 * its source and sets the flag that LateUpdate tests.
 */
#include "audio/audio_listener.h"

#include "config/game_config.h"
#include "platform/scene/scene.h"

namespace Tolvek {

void AudioListenerManager::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_listener);
  map.Remap(m_defaultTarget);
  map.Remap(m_currentTarget);
}

void AudioListenerManager::Awake() {
  SceneSingleton::Awake();
  // A duplicate manager must not move the listener.
  if (!IsTheInstance()) return;
  ResetPositionAudioListener();
}

void AudioListenerManager::SetAudioListener(engine::Node* target) {
  if (!target) target = m_defaultTarget.get();
  engine::Node* listener = m_listener.get();
  // Leaving here keeps the previous parent and current target.
  if (!listener || !target) return;
  listener->SetParent(target, false);
  listener->SetLocalPosition(glm::vec3(0.0f));
  listener->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  m_currentTarget = target;
}

void AudioListenerManager::ResetPositionAudioListener() { SetAudioListener(nullptr); }

void AudioListenerSetter::Awake() { m_constraintActive = false; }

void AudioListenerSetter::Start() {
  // The callback may outlive this component, so it holds a Ref and checks it instead of capturing
  // this.
  engine::Ref<AudioListenerSetter> self(this);
  GameConfig::RegisterOnInitializedCallback([self] {
    if (AudioListenerSetter* live = self.get()) live->OnConfigInitialized();
  });
}

void AudioListenerSetter::OnConfigInitialized() {
  node().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  m_rotationSource = node().scene() ? node().scene()->FindNode(rotationSourceName) : nullptr;
  m_constraintActive = true;
}

void AudioListenerSetter::LateUpdate() {
  if (!m_constraintActive) return;
  // Without a source, the identity rotation set at initialisation stays.
  if (engine::Node* source = m_rotationSource.get()) node().SetRotation(source->rotation());
}

}  // namespace Tolvek
