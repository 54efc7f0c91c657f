/*
 * Serves clips from a map keyed by content path and goes to the content folder only for a path the
 * map does not hold yet.
 */
#include "audio/sound_clip_cache.h"

#include "platform/audio/audio_clip.h"
#include "platform/log/log.h"

namespace Tolvek {

std::shared_ptr<const engine::AudioClip> SoundClipCache::Get(const ContentPath& path) {
  if (path.empty()) return nullptr;
  if (auto it = m_clips.find(path); it != m_clips.end()) return it->second;
  auto load = engine::AudioClip::Load((m_contentDirectory / path).string());
  if (!load) engine::log::Error("Sound clip not loaded: {}", load.error);
  // A failed load is stored as well, so the lookup above finds the entry and neither reads the
  // file nor logs again.
  m_clips.emplace(path, load.clip);
  return load.clip;
}

void SoundClipCache::Add(const ContentPath& path, std::shared_ptr<const engine::AudioClip> clip) {
  // Assigns instead of emplacing, so a clip registered later replaces an entry that is already
  // there.
  m_clips[path] = std::move(clip);
}

}  // namespace Tolvek
