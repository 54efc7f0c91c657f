/*
 * Chooses which virtual camera is shown and steers what it follows. Start indexes the views by
 * type and records their original offset and field of view; ShowCamera switches between them by
 * priority. Targets are blended into one goal that the dynamic target chases, and the contextual
 * views follow that node while targets exist. Once the list is empty, Update walks the node back
 * and returns the views to the default target. A Custom view suspends all of this per-frame work.
 */
#include "gameplay/camera/camera_manager.h"

#include "platform/log/log.h"
#include "platform/time/time.h"

#include <algorithm>

namespace Tolvek {

// The copy takes the views, references and speeds but not the targets in play or the type index,
// which Start rebuilds from the copy's own list.
CameraManager::CameraManager(const CameraManager& other)
    : engine::SceneSingleton<CameraManager>(other),
      m_showedCamera(other.m_showedCamera),
      m_vCamList(other.m_vCamList),
      m_defaultTarget(other.m_defaultTarget),
      m_dynamicTarget(other.m_dynamicTarget),
      m_resetTime(other.m_resetTime),
      m_lerpSpeed(other.m_lerpSpeed) {}

void CameraManager::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_showedCamera);
  map.Remap(m_defaultTarget);
  map.Remap(m_dynamicTarget);
  for (auto& entry : m_vCamList) map.Remap(entry.virtualCamera);
}

void CameraManager::ResetClassWideState() {
  m_currentFOV = FOVType::Default;
  m_currentCamera = CameraType::Game;
}

// The dictionary holds positions in m_vCamList, so reordering or shrinking the list after Start
// would make lookups return the wrong view. Before Start it finds nothing.
const VCam* CameraManager::FindVCam(CameraType type) const {
  auto it = m_vCamDictionary.find(type);
  return it == m_vCamDictionary.end() ? nullptr : &m_vCamList[it->second];
}

void CameraManager::Start() {
  if (!IsTheInstance()) return;
  m_vCamDictionary.clear();
  for (size_t i = 0; i < m_vCamList.size(); ++i) {
    VCam& entry = m_vCamList[i];
    // emplace refuses a second view of the same type. The skipped entry does not get its offset
    // and field of view recorded.
    if (!m_vCamDictionary.emplace(entry.cameraType, i).second) {
      engine::log::Error("CameraManager on '{}': views \"{}\" and \"{}\" have the same camera type; the first is used",
                         node().name(), m_vCamList[m_vCamDictionary[entry.cameraType]].cameraName, entry.cameraName);
      continue;
    }
    engine::VirtualCamera* view = entry.virtualCamera.get();
    if (!view) continue;
    if (entry.useContextualFollow) view->follow = m_defaultTarget.get();
    entry.offset = view->followOffset;
    // Kept as the unmodified base, because Update changes the lens itself while easing.
    entry.fov = view->lens.fieldOfView;
  }
  if (const VCam* game = FindVCam(CameraType::Game)) {
    m_targetFOV = game->fov;
    m_activeOffset = game->offset;
  }
}

void CameraManager::ShowCamera(engine::VirtualCamera* view) {
  if (!view) return;
  // Lowering the old view before raising the new one matters when both are the same: it still ends
  // at 10.
  if (m_showedCamera) m_showedCamera->SetPriority(0);
  m_showedCamera = view;
  view->SetPriority(10);
  m_currentCamera = CameraType::Custom;
}

void CameraManager::ShowCamera(CameraType cameraType, engine::Node* tfmToFollow) {
  const VCam* entry = FindVCam(cameraType);
  if (!entry || !entry->virtualCamera) {
    engine::log::Error("CameraManager: no view of camera type {} to show", static_cast<int>(cameraType));
    return;
  }
  // Must precede GetTargetFOV, which looks up the base field of view by the current camera type.
  m_currentCamera = cameraType;
  m_targetFOV = GetTargetFOV();
  if (m_showedCamera) m_showedCamera->SetPriority(0);
  m_showedCamera = entry->virtualCamera;
  m_activeOffset = entry->offset;
  if (tfmToFollow) m_showedCamera->follow = tfmToFollow;
  m_showedCamera->SetPriority(10);
}

float CameraManager::GetTargetFOV() const {
  if (m_currentCamera == CameraType::Custom) return m_showedCamera ? m_showedCamera->lens.fieldOfView : m_targetFOV;
  const VCam* entry = FindVCam(m_currentCamera);
  if (!entry) return m_targetFOV;
  // Scaled from the recorded base and not the live lens, so repeated switches do not add up: 60
  // gives 66 when Far and 60 again afterwards.
  return entry->fov * (m_currentFOV == FOVType::Far ? 1.1f : 1.0f);
}

void CameraManager::SetFOV(FOVType fovType) {
  if (m_currentCamera == CameraType::Custom || fovType == m_currentFOV) return;
  m_currentFOV = fovType;
  m_targetFOV = GetTargetFOV();
}

// The goal is the weighted mean of the targets and the default position, shifted along the view
// offset for zoom. Take one target at x = 10 with coef 0.5, playerCoef 0.5 and zoom 2, and the
// default target at 0: the centre is x = 5 and the zoom 0.5 + 0.5 * 2 = 1.5. A view keeping its
// offset from the goal then stands at offset / 1.5 from the centre.
glm::vec3 CameraManager::ComputeGoal(float* zoomOut) const {
  const glm::vec3 defaultPosition = m_defaultTarget ? m_defaultTarget->position() : glm::vec3(0.0f);
  glm::vec3 sum{0.0f};
  float weight = 0.0f;
  float zoom = 1.0f;
  for (const CameraTarget& target : m_targets) {
    sum += target.Position() * target.coef;
    if (target.playerCoef > 0.0f) sum += defaultPosition * target.playerCoef;
    weight += target.coef + target.playerCoef;
    const float contribution = target.playerCoef + target.coef * target.zoom;
    if (weight == 1.0f) {
      zoom = contribution;
    } else {
      zoom += contribution;
    }
  }
  glm::vec3 centre{0.0f};
  // Without any weight there is nothing to average; zoom 1 makes the offset shift vanish and the
  // goal falls on the origin.
  if (weight > 0.0f) {
    centre = sum / weight;
    zoom /= weight;
  } else {
    zoom = 1.0f;
  }
  if (zoomOut) *zoomOut = zoom;
  return centre - m_activeOffset * (1.0f - 1.0f / zoom);
}

void CameraManager::UpdateDynamicPosition() {
  // Rearmed on each call, so the way back starts with its full duration once the last target is
  // gone.
  m_moveBackRatio = m_resetTime;
  float zoom = 1.0f;
  const glm::vec3 goal = ComputeGoal(&zoom);
  m_zoom = zoom;
  if (m_dynamicTarget) {
    const glm::vec3 position = m_dynamicTarget->position();
    // Covers the share m_lerpSpeed of the remaining gap per call; 1 would jump straight to the
    // goal.
    m_dynamicTarget->SetPosition(position + (goal - position) * m_lerpSpeed);
  }
}

void CameraManager::FollowWithContextualViews(engine::Node* target) {
  for (auto& entry : m_vCamList) {
    if (entry.useContextualFollow && entry.virtualCamera) entry.virtualCamera->follow = target;
  }
}

void CameraManager::Update() {
  if (m_currentCamera == CameraType::Custom) return;
  if (!m_targets.empty()) {
    UpdateDynamicPosition();
  } else {
    m_zoom = 1.0f;
    // Counts down the seconds left of the return. At zero the contextual views switch to the
    // default target, and this block stays idle until targets rearm it.
    if (m_moveBackRatio > 0.0f) {
      m_moveBackRatio -= engine::Time::Get().deltaTime;
      if (m_moveBackRatio <= 0.0f) {
        FollowWithContextualViews(m_defaultTarget.get());
      } else if (m_dynamicTarget) {
        const glm::vec3 from = m_dynamicTarget->position();
        const glm::vec3 to = m_defaultTarget ? m_defaultTarget->position() : glm::vec3(0.0f);
        // The fraction applies to the gap still open, not to the original path: with a reset time
        // of 2 and 1.5 seconds left, the node covers a quarter of what remains this frame.
        const float fraction = m_resetTime > 0.0f ? 1.0f - m_moveBackRatio / m_resetTime : 1.0f;
        m_dynamicTarget->SetPosition(from + (to - from) * fraction);
      }
    }
  }
  if (m_showedCamera && m_showedCamera->lens.fieldOfView != m_targetFOV) {
    float& fov = m_showedCamera->lens.fieldOfView;
    // Closes a sixteenth of the gap per frame: from 60 towards 66 the first step reaches 60.375.
    fov += (m_targetFOV - fov) * 0.0625f;
  }
}

void CameraManager::OnTargetsChanged() {
  // Removing the last target needs no work here, since Update starts the way back.
  if (m_targets.empty()) return;
  UpdateDynamicPosition();
  const VCam* game = FindVCam(CameraType::Game);
  const bool gameFollowsDynamic = game && game->virtualCamera && m_dynamicTarget &&
                                  game->virtualCamera->follow == m_dynamicTarget.get();
  if (!gameFollowsDynamic && m_dynamicTarget) {
    // The views were not following the dynamic node yet, so it starts from the default target's
    // position to avoid a jump. If the game view still follows it, as during a return, it carries
    // on from where it is.
    m_dynamicTarget->SetPosition(m_defaultTarget ? m_defaultTarget->position() : glm::vec3(0.0f));
    FollowWithContextualViews(m_dynamicTarget.get());
  }
}

void CameraManager::AddTarget(const CameraTarget& target) {
  // Equal targets share one entry, so a single RemoveTarget drops it however often it was added.
  if (std::find(m_targets.begin(), m_targets.end(), target) != m_targets.end()) return;
  m_targets.push_back(target);
  OnTargetsChanged();
}

void CameraManager::RemoveTarget(const CameraTarget& target) {
  auto it = std::find(m_targets.begin(), m_targets.end(), target);
  if (it == m_targets.end()) return;
  m_targets.erase(it);
  OnTargetsChanged();
}

engine::RoutineHandle CameraManager::ShowTarget(const CameraTarget& target, float timeToShowTarget) {
  return StartCoroutine(ShowTargetCR(target, timeToShowTarget));
}

// The target is taken by value because the coroutine still needs it after the wait, when the
// caller's argument may be gone.
engine::Routine CameraManager::ShowTargetCR(CameraTarget target, float seconds) {
  onCameraShowTargetStart.Raise();
  AddTarget(target);
  co_await engine::WaitForSeconds{seconds};
  RemoveTarget(target);
  onCameraShowTargetEnd.Raise();
}

}  // namespace Tolvek
