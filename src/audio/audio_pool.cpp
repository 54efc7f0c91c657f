/*
 * Keeps a list of audio sources and uses each node's active flag as its busy mark.
 * GetAvailableAudioSource activates a free node and returns its source; FreeSound or the timer
 * from AutoDisableAudioSource deactivates it, which makes it available again. Code that toggles
 * these nodes elsewhere would change which sources count as free.
 */
#include "audio/audio_pool.h"

#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"

#include <string>

namespace Tolvek {

namespace {

engine::Routine DisableAfterCR(float duration, engine::Ref<engine::Node> target) {
  co_await engine::WaitForSecondsRealtime{duration};
  // The node may have been destroyed during the wait, so the Ref is resolved only now.
  if (engine::Node* node = target.get()) node->SetActive(false);
}

}  // namespace

engine::AudioSource* AudioPool::CreateSource(engine::Node* parent) {
  engine::Node* node = parent->CreateChild("AudioSourcePool_" + std::to_string(m_sources.size()));
  node->SetActive(false);
  auto* source = node->AddComponent<engine::AudioSource>();
  m_sources.emplace_back(source);
  return source;
}

void AudioPool::FillAudioSourcePool(int poolSize, engine::Node* parent) {
  // With 10 sources held, a request for 10 stops here, while a request for 12 destroys the 10 and
  // builds 12, cutting off sounds in progress.
  if (poolSize <= 0 || m_sources.size() >= static_cast<size_t>(poolSize) || !parent) return;
  for (auto& source : m_sources) {
    if (engine::AudioSource* live = source.get()) engine::Destroy(&live->node());
  }
  m_sources.clear();
  for (int i = 0; i < poolSize; ++i) CreateSource(parent);
}

void AudioPool::AutoDisableAudioSource(float duration, engine::Node* targetObject) {
  if (!targetObject) return;
  // Whichever component is found can host the timer; what matters is that it sits on the target
  // node, so the timer ends with that node's deactivation.
  auto* owner = targetObject->GetComponent<engine::Component>();
  if (!owner || !owner->isActiveAndEnabled()) return;  // already free: nothing to give back
  owner->StartCoroutine(DisableAfterCR(duration, targetObject));
}

engine::AudioSource* AudioPool::GetAvailableAudioSource(bool poolCanExpand, engine::Node* parent) {
  // Entries whose source was destroyed go first, which is why the loop below can use each pointer
  // without a null test.
  std::erase_if(m_sources, [](const engine::Ref<engine::AudioSource>& source) { return !source; });
  for (auto& ref : m_sources) {
    engine::AudioSource* source = ref.get();
    if (!source->node().activeSelf()) {
      source->node().SetActive(true);
      return source;
    }
  }
  if (!poolCanExpand || !parent) return nullptr;
  engine::AudioSource* source = CreateSource(parent);
  source->node().SetActive(true);
  return source;
}

void AudioPool::FreeSound(engine::AudioSource* sourceToStop) {
  if (!sourceToStop || !Contains(sourceToStop)) return;
  sourceToStop->Stop();
  sourceToStop->node().SetActive(false);
}

bool AudioPool::Contains(const engine::AudioSource* source) const {
  if (!source) return false;
  for (const auto& ref : m_sources) {
    // A dead Ref yields null and can't match, because a null argument was turned away above.
    if (ref.get() == source) return true;
  }
  return false;
}

}  // namespace Tolvek
