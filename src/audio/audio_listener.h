// Where the game hears from. `AudioListenerManager` (one per scene) moves the listener object under
// a target with zero local position and rotation, or back under its default target.
// `AudioListenerSetter` turns the listener with the game manager: once the configuration is
// initialised it zeroes its world rotation and from then on takes the game manager's rotation
// every frame (a rotation constraint with the game manager's node as its source).
#pragma once

#include <string>

#include "platform/scene/scene_singleton.h"

namespace Tolvek {

class AudioListenerManager : public engine::SceneSingleton<AudioListenerManager> {
 public:
  AudioListenerManager() = default;
  AudioListenerManager(const AudioListenerManager& other) = default;
  void RemapReferences(const engine::CloneMap& map) override;

  // --- authored
  engine::Ref<engine::Node> m_listener;       // the object with the engine's AudioListener
  engine::Ref<engine::Node> m_defaultTarget;

  // nullptr means the default target.
  void SetAudioListener(engine::Node* target);
  void ResetPositionAudioListener();
  engine::Node* currentTarget() const { return m_currentTarget.get(); }

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::Node> m_currentTarget;
};

class AudioListenerSetter : public engine::ComponentBase<AudioListenerSetter> {
 public:
  // Scene data: the node whose rotation the listener follows once the configuration is ready
  // (the game manager's).
  std::string rotationSourceName = "GameManager";
  bool rotationConstraintActive() const { return m_constraintActive; }
  engine::Node* rotationSource() const { return m_rotationSource.get(); }

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void OnConfigInitialized();

  bool m_constraintActive = false;
  engine::Ref<engine::Node> m_rotationSource;
};

}  // namespace Tolvek
