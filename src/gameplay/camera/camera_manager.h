// The camera director: decides which camera view is live. Either a caller's view (the level's
// view of each phase) or one of the director's named views, which share a follow target that can
// be pulled toward points of interest and zoomed. Raises the view it shows to priority 10 and
// drops the previous one to 0; the rig's brain blends between them.
// A scene singleton. The class-wide `m_currentCamera` is `Custom` from the first caller's view on,
// and the named-view machinery idles while it is.
#pragma once

#include "gameplay/camera/camera_target.h"
#include "gameplay/camera/vcam.h"
#include "platform/events/event.h"
#include "platform/scene/scene_singleton.h"

#include <map>
#include <vector>

namespace Tolvek {

class CameraManager : public engine::SceneSingleton<CameraManager> {
 public:
  CameraManager() = default;
  CameraManager(const CameraManager& other);
  void RemapReferences(const engine::CloneMap& map) override;

  // --- authored
  engine::Ref<engine::VirtualCamera> m_showedCamera{};
  std::vector<VCam> m_vCamList{};
  engine::Ref<engine::Node> m_defaultTarget{};
  engine::Ref<engine::Node> m_dynamicTarget{};
  float m_resetTime = 1.5f;
  float m_lerpSpeed = 0.125f;

  // --- class-wide
  static inline FOVType m_currentFOV = FOVType::Default;
  static inline CameraType m_currentCamera = CameraType::Game;
  static inline engine::Event<> onCameraShowTargetStart;
  static inline engine::Event<> onCameraShowTargetEnd;
  // Back to the start-of-process values (tests, a fresh main scene).
  static void ResetClassWideState();

  // --- operations
  // A caller's view becomes live: the previous one gets priority 0, this one 10; Custom.
  void ShowCamera(engine::VirtualCamera* view);
  // A named view becomes live, following `tfmToFollow` when given.
  void ShowCamera(CameraType cameraType, engine::Node* tfmToFollow);
  void ReturnToGameCamera() { ShowCamera(CameraType::Game, nullptr); }
  void SetFOV(FOVType fovType);
  float GetTargetFOV() const;
  void AddTarget(const CameraTarget& target);
  void RemoveTarget(const CameraTarget& target);
  engine::RoutineHandle ShowTarget(const CameraTarget& target, float timeToShowTarget);

  // --- state (read by tests and tools)
  engine::VirtualCamera* showedCamera() const { return m_showedCamera.get(); }
  float zoom() const { return m_zoom; }
  float targetFOV() const { return m_targetFOV; }
  const glm::vec3& activeOffset() const { return m_activeOffset; }
  float moveBackRatio() const { return m_moveBackRatio; }
  const std::vector<CameraTarget>& targets() const { return m_targets; }
  const VCam* FindVCam(CameraType type) const;
  // Where the dynamic target is being pulled to (centre and zoom of the points of interest).
  glm::vec3 ComputeGoal(float* zoomOut = nullptr) const;

 protected:
  void Start() override;
  void Update() override;

 private:
  void UpdateDynamicPosition();
  void OnTargetsChanged();
  void FollowWithContextualViews(engine::Node* target);
  engine::Routine ShowTargetCR(CameraTarget target, float seconds);

  float m_zoom = 1.0f;
  glm::vec3 m_activeOffset{0.0f};
  std::vector<CameraTarget> m_targets{};
  float m_moveBackRatio = 0.0f;
  float m_targetFOV = 60.0f;
  std::map<CameraType, size_t> m_vCamDictionary{};  // index into m_vCamList
};

}  // namespace Tolvek
