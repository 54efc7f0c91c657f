// Materials: a shader, a blend mode and named properties set by name, as phone engines do
// (`SetColor("_Color", c)`, `SetInt("_IsPositive", 1)`).
//
// Shaders and the properties they read (any other property is kept and ignored):
//   Lit        "_Color" albedo × vertex colour, "_EmissionColor" (rgb added), "_Specular" (0..1),
//              "_Rim" (0..1, light rim on silhouettes); sun, shadows, hemisphere ambient, fog.
//   Unlit      "_Color" × vertex colour, fog.
//   HeightLine a transparent target line ("_SafePattern" 1 also shapes the two states apart):
//              "_PositiveColor" when "_IsPositive" is not 0, else
//              "_NegativeColor", times "_Color"; soft edges across the quad's v, stripes that
//              scroll along u at "_StripeSpeed".
// "_Color" and "_EmissionColor" vary per object without breaking batching; renderers whose
// materials differ in anything else are drawn in separate batches.
//
// Materials are shared by shared_ptr; edit a renderer's own copy through MeshRenderer::material()
// to change one object only (highlight, crushed grey). Main thread only.
#pragma once

#include "platform/render/color.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ShaderKind { Lit, Unlit, HeightLine };
enum class BlendMode { Opaque, Alpha, Additive };

class Material {
 public:
  enum class PropertyType { Float, Int, Color };
  struct Property {
    int id;
    PropertyType type;
    glm::vec4 value;  // Float and Int keep their value in x
  };

  // A material with the default properties of its shader (HeightLine is Alpha-blended).
  static std::shared_ptr<Material> Create(ShaderKind shader, std::string name = "Material");
  static std::shared_ptr<Material> CreateLit(const Color& color, std::string name = "Lit");
  static std::shared_ptr<Material> CreateUnlit(const Color& color, std::string name = "Unlit");
  std::shared_ptr<Material> Clone() const;

  // Process-wide id of a property name (stable for the run).
  static int PropertyToID(std::string_view name);
  static const std::string& PropertyName(int id);
  static int colorId();          // "_Color"
  static int emissionColorId();  // "_EmissionColor"
  static bool IsPerObjectProperty(int id) { return id == colorId() || id == emissionColorId(); }

  std::string name;

  ShaderKind shader() const { return m_shader; }
  void SetShader(ShaderKind shader);
  BlendMode blendMode() const { return m_blend; }
  void SetBlendMode(BlendMode blend);
  bool isTransparent() const { return m_blend != BlendMode::Opaque; }
  bool doubleSided() const { return m_doubleSided; }
  void SetDoubleSided(bool doubleSided);
  // Draw order of transparent materials: lower queues first, then back to front.
  int renderQueue() const { return m_renderQueue; }
  void SetRenderQueue(int queue) { m_renderQueue = queue; }

  void SetColor(std::string_view property, const Color& color) { SetColor(PropertyToID(property), color); }
  void SetFloat(std::string_view property, float value) { SetFloat(PropertyToID(property), value); }
  void SetInt(std::string_view property, int value) { SetInt(PropertyToID(property), value); }
  void SetColor(int id, const Color& color) { Set(id, PropertyType::Color, color); }
  void SetFloat(int id, float value) { Set(id, PropertyType::Float, glm::vec4(value, 0, 0, 0)); }
  void SetInt(int id, int value) { Set(id, PropertyType::Int, glm::vec4(static_cast<float>(value), 0, 0, 0)); }

  // Missing properties read as zero (transparent black), as in phone engines; check HasProperty.
  Color GetColor(std::string_view property) const { return GetColor(PropertyToID(property)); }
  float GetFloat(std::string_view property) const { return GetFloat(PropertyToID(property)); }
  int GetInt(std::string_view property) const { return GetInt(PropertyToID(property)); }
  Color GetColor(int id) const;
  float GetFloat(int id) const;
  int GetInt(int id) const;
  bool HasProperty(std::string_view property) const { return Find(PropertyToID(property)) != nullptr; }

  Color color() const { return GetColor(colorId()); }
  void SetColor(const Color& color) { SetColor(colorId(), color); }

  // Sorted by id.
  const std::vector<Property>& properties() const { return m_properties; }
  // Equal for materials that can share a batch (everything but the per-object properties).
  uint64_t batchHash() const;

  Material(ShaderKind shader, std::string materialName);

 private:
  const Property* Find(int id) const;
  void Set(int id, PropertyType type, const glm::vec4& value);

  ShaderKind m_shader;
  BlendMode m_blend = BlendMode::Opaque;
  bool m_doubleSided = false;
  int m_renderQueue = 2000;
  std::vector<Property> m_properties;
  mutable uint64_t m_hash = 0;
  mutable bool m_hashDirty = true;
};

}  // namespace engine
