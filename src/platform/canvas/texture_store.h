// CPU-side RGBA textures of the interface (icons, sprites, glyph pages), named by small ids.
// Each texture has a version that grows when its pixels change; the GPU backend uploads a texture
// again when its version differs from the uploaded one. Id 0 is a 1x1 white texture.
//
// A texture either owns its pixels or reads them from a source callback (the glyph atlas pages).
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine::ui {

using TextureId = uint32_t;
inline constexpr TextureId kWhiteTexture = 0;

struct TextureView {
  int width = 0;
  int height = 0;
  const uint8_t* rgba = nullptr;  // width * height * 4 bytes, rows bottom to top
  uint64_t version = 0;
  bool linearFilter = true;
};

class TextureStore {
 public:
  using Source = std::function<bool(TextureView&)>;

  static TextureStore& Shared();

  // Copies nothing: takes the pixel vector. Rows run bottom to top (GL order).
  TextureId Create(std::string name, int width, int height, std::vector<uint8_t> rgba, bool linearFilter = true);
  TextureId CreateFromSource(std::string name, Source source);
  // Replaces the pixels (same or new size); unknown ids are ignored with a warning.
  void Update(TextureId id, int width, int height, std::vector<uint8_t> rgba);
  // Current pixels; false for an unknown id or an empty source.
  bool View(TextureId id, TextureView& out) const;
  const std::string& Name(TextureId id) const;
  size_t count() const { return m_entries.size(); }

 private:
  TextureStore();
  struct Entry {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    uint64_t version = 1;
    bool linearFilter = true;
    Source source;
  };
  std::vector<Entry> m_entries;
};

}  // namespace engine::ui
