/*
 * Keeps textures in a list where the id is the index; entries are not removed, so an id stays
 * valid. View answers from the stored pixels or hands the request to the entry's source, which
 * then sets its own size and version.
 */
#include "platform/canvas/texture_store.h"

#include "platform/log/log.h"

namespace engine::ui {

TextureStore& TextureStore::Shared() {
  static TextureStore store;
  return store;
}

// White must be created first, because kWhiteTexture is id 0.
TextureStore::TextureStore() { Create("white", 1, 1, {255, 255, 255, 255}, false); }

TextureId TextureStore::Create(std::string name, int width, int height, std::vector<uint8_t> rgba, bool linearFilter) {
  // The size is computed as size_t to avoid int overflow; a 2x2 texture needs exactly 16 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    log::Error("Canvas: texture '{}' has {} bytes for {}x{} pixels; an empty texture is used", name, rgba.size(), width,
               height);
    // Bad input still yields a usable id, with one fully transparent pixel behind it.
    width = height = 1;
    rgba = {255, 255, 255, 0};
  }
  Entry entry;
  entry.name = std::move(name);
  entry.width = width;
  entry.height = height;
  entry.rgba = std::move(rgba);
  entry.linearFilter = linearFilter;
  m_entries.push_back(std::move(entry));
  return static_cast<TextureId>(m_entries.size() - 1);
}

TextureId TextureStore::CreateFromSource(std::string name, Source source) {
  Entry entry;
  entry.name = std::move(name);
  entry.source = std::move(source);
  m_entries.push_back(std::move(entry));
  return static_cast<TextureId>(m_entries.size() - 1);
}

void TextureStore::Update(TextureId id, int width, int height, std::vector<uint8_t> rgba) {
  if (id >= m_entries.size() || m_entries[id].source) {
    log::Warning("Canvas: texture {} cannot be updated (unknown or fed by a source)", id);
    return;
  }
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    log::Error("Canvas: texture '{}' update has {} bytes for {}x{} pixels; ignored", m_entries[id].name, rgba.size(),
               width, height);
    // The old pixels and version stay, so nothing is uploaded again.
    return;
  }
  Entry& entry = m_entries[id];
  entry.width = width;
  entry.height = height;
  entry.rgba = std::move(rgba);
  ++entry.version;
}

bool TextureStore::View(TextureId id, TextureView& out) const {
  if (id >= m_entries.size()) return false;
  const Entry& entry = m_entries[id];
  if (entry.source) return entry.source(out);
  out.width = entry.width;
  out.height = entry.height;
  // This points into the entry's own buffer, so it must not be kept across an Update of the same
  // texture.
  out.rgba = entry.rgba.data();
  out.version = entry.version;
  out.linearFilter = entry.linearFilter;
  return true;
}

const std::string& TextureStore::Name(TextureId id) const {
  static const std::string unknown = "<unknown>";
  return id < m_entries.size() ? m_entries[id].name : unknown;
}

}  // namespace engine::ui
