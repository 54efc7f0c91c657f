/*
 * Holds a material's properties in a vector sorted by integer id, with names turned into ids by
 * one process-wide table. Setters end in Set, which overwrites or inserts in order, and getters
 * end in Find, a binary search that relies on that order. Changes that matter for batching only
 * mark the hash dirty; batchHash works it out again when next asked. Neither the table nor the
 * cached hash is locked.
 */
#include "platform/render/material.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace engine {
namespace {

struct PropertyNames {
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
};

// Built on first use, so ids can be requested even while other globals are being initialised.
PropertyNames& Names() {
  static PropertyNames names;
  return names;
}

uint64_t Mix(uint64_t hash, uint64_t value) {
  // FNV-1a over the value's bytes.
  for (int i = 0; i < 8; ++i) {
    // Bytes are taken by shifting, lowest first, so the hash does not depend on the machine's byte
    // order.
    hash ^= (value >> (i * 8)) & 0xFF;
    hash *= 1099511628211ull;
  }
  return hash;
}

uint64_t Bits(float f) {
  uint32_t bits;
  // Hashes the exact bit pattern, so 0.0f and -0.0f count as different although they compare
  // equal.
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

}  // namespace

int Material::PropertyToID(std::string_view name) {
  auto& table = Names();
  auto it = table.ids.find(std::string(name));
  if (it != table.ids.end()) return it->second;
  // The id is the name's index, so both containers must grow together and entries must stay put.
  // Reading by name also lands here and registers an unknown name.
  const int id = static_cast<int>(table.names.size());
  table.names.emplace_back(name);
  table.ids.emplace(std::string(name), id);
  return id;
}

const std::string& Material::PropertyName(int id) {
  static const std::string unknown;
  const auto& names = Names().names;
  return id >= 0 && id < static_cast<int>(names.size()) ? names[static_cast<size_t>(id)] : unknown;
}

int Material::colorId() {
  static const int id = PropertyToID("_Color");
  return id;
}

int Material::emissionColorId() {
  static const int id = PropertyToID("_EmissionColor");
  return id;
}

Material::Material(ShaderKind shader, std::string materialName) : name(std::move(materialName)), m_shader(shader) {}

std::shared_ptr<Material> Material::Create(ShaderKind shader, std::string name) {
  auto material = std::make_shared<Material>(shader, std::move(name));
  material->SetColor(colorId(), colors::white);
  switch (shader) {
    case ShaderKind::Lit:
      material->SetColor(emissionColorId(), colors::black);
      material->SetFloat("_Specular", 0.15f);
      material->SetFloat("_Rim", 0.25f);
      break;
    case ShaderKind::Unlit:
      break;
    case ShaderKind::HeightLine:
      material->SetColor("_PositiveColor", Color(0.25f, 0.9f, 0.35f, 0.85f));
      material->SetColor("_NegativeColor", Color(1.0f, 0.3f, 0.3f, 0.85f));
      material->SetInt("_IsPositive", 0);
      material->SetFloat("_StripeSpeed", 1.0f);
      material->SetFloat("_SafePattern", 0.0f);
      // Also lifts the render queue from 2000 to 3000.
      material->SetBlendMode(BlendMode::Alpha);
      material->SetDoubleSided(true);
      break;
  }
  return material;
}

std::shared_ptr<Material> Material::CreateLit(const Color& color, std::string name) {
  auto material = Create(ShaderKind::Lit, std::move(name));
  material->SetColor(color);
  return material;
}

std::shared_ptr<Material> Material::CreateUnlit(const Color& color, std::string name) {
  auto material = Create(ShaderKind::Unlit, std::move(name));
  material->SetColor(color);
  return material;
}

// The cached hash and its dirty flag are copied too, and stay right because the properties are the
// same.
std::shared_ptr<Material> Material::Clone() const { return std::make_shared<Material>(*this); }

void Material::SetShader(ShaderKind shader) {
  m_shader = shader;
  m_hashDirty = true;
}

void Material::SetBlendMode(BlendMode blend) {
  m_blend = blend;
  // A queue already on the proper side of 3000 is kept: Alpha turns 2000 into 3000 but leaves
  // 3100, and going back to Opaque resets either to 2000.
  if (blend != BlendMode::Opaque && m_renderQueue < 3000) m_renderQueue = 3000;
  if (blend == BlendMode::Opaque && m_renderQueue >= 3000) m_renderQueue = 2000;
  m_hashDirty = true;
}

void Material::SetDoubleSided(bool doubleSided) {
  m_doubleSided = doubleSided;
  m_hashDirty = true;
}

const Material::Property* Material::Find(int id) const {
  auto it = std::lower_bound(m_properties.begin(), m_properties.end(), id,
                             [](const Property& p, int key) { return p.id < key; });
  return it != m_properties.end() && it->id == id ? &*it : nullptr;
}

void Material::Set(int id, PropertyType type, const glm::vec4& value) {
  // Finds the first id not below the wanted one, which is also where inserting keeps the order.
  auto it = std::lower_bound(m_properties.begin(), m_properties.end(), id,
                             [](const Property& p, int key) { return p.id < key; });
  if (it != m_properties.end() && it->id == id) {
    it->type = type;
    it->value = value;
  } else {
    m_properties.insert(it, Property{id, type, value});
  }
  // Per-object values are left out of the hash, so changing them keeps the cached one valid.
  if (!IsPerObjectProperty(id)) m_hashDirty = true;
}

Color Material::GetColor(int id) const {
  const Property* p = Find(id);
  return p ? p->value : Color(0.0f);
}

float Material::GetFloat(int id) const {
  const Property* p = Find(id);
  return p ? p->value.x : 0.0f;
}

int Material::GetInt(int id) const {
  const Property* p = Find(id);
  // The value was stored as a float, so whole numbers are exact only up to 16777216 in size.
  return p ? static_cast<int>(p->value.x) : 0;
}

uint64_t Material::batchHash() const {
  if (!m_hashDirty) return m_hash;
  uint64_t hash = 1469598103934665603ull;
  hash = Mix(hash, static_cast<uint64_t>(m_shader));
  hash = Mix(hash, static_cast<uint64_t>(m_blend));
  hash = Mix(hash, m_doubleSided ? 1 : 0);
  // Sorted order makes the hash independent of the order of the Set calls. The type counts as
  // well: 1 set as Int and 1 set as Float give different hashes.
  for (const Property& p : m_properties) {
    if (IsPerObjectProperty(p.id)) continue;
    hash = Mix(hash, static_cast<uint64_t>(p.id));
    hash = Mix(hash, static_cast<uint64_t>(p.type));
    for (int i = 0; i < 4; ++i) hash = Mix(hash, Bits(p.value[i]));
  }
  m_hash = hash;
  m_hashDirty = false;
  return hash;
}

}  // namespace engine
