// Clips by content path ("sounds/click.wav", "sounds/music_loop.ogg"), loaded once from the
// content folder as they are (WAV decoded, Ogg Vorbis kept compressed for streaming) and then
// shared. A file that cannot be loaded is reported once (file and problem) and reads as no clip
// from then on.
#pragma once

#include "config/content_refs.h"

#include <filesystem>
#include <map>
#include <memory>

namespace engine {
class AudioClip;
}

namespace Tolvek {

class SoundClipCache {
 public:
  explicit SoundClipCache(std::filesystem::path contentDirectory = TD_CONTENT_DIR)
      : m_contentDirectory(std::move(contentDirectory)) {}

  // The clip of `path`; nullptr for "" or a file that could not be loaded.
  std::shared_ptr<const engine::AudioClip> Get(const ContentPath& path);
  // Registers a clip under a path without loading anything (clips made in code, tests).
  void Add(const ContentPath& path, std::shared_ptr<const engine::AudioClip> clip);
  bool Contains(const ContentPath& path) const { return m_clips.contains(path); }
  size_t size() const { return m_clips.size(); }

 private:
  std::filesystem::path m_contentDirectory;
  std::map<ContentPath, std::shared_ptr<const engine::AudioClip>, std::less<>> m_clips;
};

}  // namespace Tolvek
