/*
 * Builds the mesh of a picture or plain rectangle, with optional shadow, outline, rounded corners,
 * gradient and partial fill. PopulateMesh fits the rectangle, adds the shadow, then hands over to
 * the simple, sliced or filled builder. Those send their corners through ShapeVertex, which packs
 * the shape data into spare vertex channels. Quads list their corners as bottom-left, top-left,
 * top-right, bottom-right, and CornerColors uses the same order, so the two must change together.
 * Changing the sprite also marks the layout dirty, since the preferred size comes from it.
 */
#include "platform/canvas/image.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
constexpr float kPi = 3.14159265358979f;
}

void Image::SetSprite(const Sprite& sprite) {
  // ClearSprite leaves m_sprite in place, so equality alone is not enough: the same sprite set
  // again after a clear must still take effect.
  if (m_hasSprite && m_sprite == sprite) return;
  m_sprite = sprite;
  m_hasSprite = true;
  SetVerticesDirty();
  MarkLayoutDirty();
}

void Image::ClearSprite() {
  if (!m_hasSprite) return;
  m_hasSprite = false;
  SetVerticesDirty();
  MarkLayoutDirty();
}

// The clamp keeps the radial sweep in AddFilled within one full turn.
void Image::SetFillAmount(float amount) { Set(m_fillAmount, std::clamp(amount, 0.0f, 1.0f)); }

void Image::SetCornerRadius(float radius) {
  // Changes one field on a copy and leaves the rest of the style as it was; SetShape takes the
  // result.
  ShapeStyle shape = m_shape;
  shape.cornerRadius = radius;
  SetShape(shape);
}

void Image::SetOutline(float width, const glm::vec4& color) {
  ShapeStyle shape = m_shape;
  shape.outlineWidth = width;
  shape.outlineColor = color;
  SetShape(shape);
}

void Image::SetNativeSize() {
  if (!m_hasSprite) return;
  // A 128-pixel sprite at 100 pixels per unit becomes 1.28 units wide. The lower bound avoids a
  // division by zero.
  rectTransform().SetSizeDelta(m_sprite.size / std::max(0.0001f, m_sprite.pixelsPerUnit));
}

bool Image::IsInvisible() const {
  return color().a <= 0.0f && !(m_shape.shadow && m_shape.shadowColor.a > 0.0f);
}

// Gives -1 without a sprite, which sets "no size" apart from a sprite of zero width.
float Image::preferredWidth() const { return m_hasSprite ? m_sprite.size.x / std::max(0.0001f, m_sprite.pixelsPerUnit) : -1.0f; }
float Image::preferredHeight() const { return m_hasSprite ? m_sprite.size.y / std::max(0.0001f, m_sprite.pixelsPerUnit) : -1.0f; }

void Image::CornerColors(glm::vec4 out[4]) const {
  const glm::vec4 base = color();
  // Takes the alpha of the base colour, so SetAlpha fades both ends of the gradient alike.
  const glm::vec4 gradient{m_gradientColor.r, m_gradientColor.g, m_gradientColor.b, base.a};
  for (int i = 0; i < 4; ++i) out[i] = base;
  if (m_gradientType == GradientType::Vertical) {
    out[0] = gradient;  // bottom-left
    out[3] = gradient;  // bottom-right
  } else if (m_gradientType == GradientType::Horizontal) {
    out[2] = gradient;  // top-right
    out[3] = gradient;  // bottom-right
  }
}

Rect Image::DrawingRect(const Rect& rect) const {
  Rect r = rect;
  // Aspect fitting and padding apply to the Simple type alone; other types get the rectangle back
  // unchanged.
  if (!m_hasSprite || m_type != ImageType::Simple) return r;
  const float w = std::round(m_sprite.size.x);
  const float h = std::round(m_sprite.size.y);
  if (w <= 0.0f || h <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return r;
  const glm::vec4 p = m_sprite.padding;
  auto padded = [&](const Rect& in) {
    if (p == glm::vec4(0.0f)) return in;
    // Padding is left, bottom, right, top in sprite pixels, scaled to the rectangle. A 100-pixel
    // sprite with 10 left and 20 right, drawn 200 wide from x = 0, covers 20 to 160.
    return Rect::MinMax({in.x + in.width * p.x / w, in.y + in.height * p.y / h},
                        {in.x + in.width * (w - p.z) / w, in.y + in.height * (h - p.w) / h});
  };
  if (!m_preserveAspect) return padded(r);
  const glm::vec2 pivot = rectTransform().pivot();
  const float spriteRatio = w / h;
  const float rectRatio = r.width / r.height;
  // Shrinks the side that is too long and shares the spare room by the pivot. A 2:1 sprite in a
  // 100 by 100 rectangle gets height 50 and, with pivot 0.5, moves up by 25. Padding follows
  // afterwards, since w and h include it.
  if (spriteRatio > rectRatio) {
    const float old = r.height;
    r.height = r.width / spriteRatio;
    r.y += (old - r.height) * pivot.y;
  } else {
    const float old = r.width;
    r.width = spriteRatio * r.height;
    r.x += (old - r.width) * pivot.x;
  }
  return padded(r);
}

// Sets uv1.x at most and leaves uv1.y to GetMesh, which uses it to mark untextured parts.
UIVertex Image::ShapeVertex(glm::vec2 position, const glm::vec4& color, glm::vec2 uv, const Rect& shapeRect) const {
  UIVertex vertex;
  vertex.position = {position, 0.0f};
  vertex.color = ToColor32(color);
  vertex.uv0 = uv;
  // A sprite without rounded corners draws its outline around the picture's opaque part.
  const bool spriteOutline = m_hasSprite && m_shape.cornerRadius <= 0.0f && m_shape.outlineWidth > 0.0f;
  const bool shaped = !spriteOutline && (m_shape.cornerRadius > 0.0f || m_shape.outlineWidth > 0.0f);
  if (spriteOutline) {
    vertex.uv3 = {0.0f, m_shape.outlineWidth, 0.0f, static_cast<float>(ShapeKind::None)};
    vertex.normal = glm::vec3(m_shape.outlineColor);
    vertex.uv1.x = m_shape.outlineColor.a;
  }
  if (shaped) {
    const glm::vec2 half = shapeRect.size() * 0.5f;
    // The offset from the centre of the whole shape, not of the single quad, so the nine quads of
    // a sliced image describe one common rounded rectangle.
    vertex.uv2 = {position - shapeRect.center(), half};
    // Never more than half the shorter side: a radius of 30 on a 100 by 40 rectangle becomes 20.
    const float radius = std::min(m_shape.cornerRadius, std::min(half.x, half.y));
    vertex.uv3 = {std::max(0.0f, radius), m_shape.outlineWidth, 0.0f, static_cast<float>(ShapeKind::RoundedRect)};
    vertex.normal = glm::vec3(m_shape.outlineColor);
    vertex.uv1.x = m_shape.outlineColor.a;
  }
  return vertex;
}

void Image::AddShadow(MeshBuilder& mesh, const Rect& rect) const {
  const ShapeStyle& s = m_shape;
  mesh.SetTexture(kWhiteTexture);
  // The spread grows the box on all sides and the offset moves it.
  const glm::vec2 low = rect.min() + s.shadowOffset - glm::vec2(s.shadowSpread);
  const glm::vec2 high = rect.max() + s.shadowOffset + glm::vec2(s.shadowSpread);
  const Rect shape = Rect::MinMax(low, high);
  const float soft = std::max(0.5f, s.shadowSoftness);
  // The quad reaches past the box by the softness plus 1, leaving room for the blurred edge: a
  // softness of 8 gives a margin of 9.
  const glm::vec2 quadLow = low - glm::vec2(soft + 1.0f);
  const glm::vec2 quadHigh = high + glm::vec2(soft + 1.0f);
  glm::vec4 shadowColor = s.shadowColor;
  // Fades the shadow along with the image: 0.5 times 0.5 leaves 0.25.
  shadowColor.a *= color().a;
  const glm::vec2 half = shape.size() * 0.5f;
  const float radius = std::min(s.cornerRadius + s.shadowSpread, std::min(half.x, half.y));
  auto vertex = [&](glm::vec2 p) {
    UIVertex v;
    v.position = {p, 0.0f};
    v.color = ToColor32(shadowColor);
    v.uv2 = {p - shape.center(), half};
    v.uv3 = {std::max(0.0f, radius), 0.0f, soft, static_cast<float>(ShapeKind::Shadow)};
    return v;
  };
  mesh.AddQuad(vertex(quadLow), vertex({quadLow.x, quadHigh.y}), vertex(quadHigh), vertex({quadHigh.x, quadLow.y}));
}

void Image::AddSimple(MeshBuilder& mesh, const Rect& r, const Rect& shapeRect) const {
  glm::vec4 colors[4];
  CornerColors(colors);
  // Holds the low corner in x and y and the high corner in z and w; without a sprite it spans 0 to
  // 1.
  const glm::vec4 uv = m_hasSprite ? m_sprite.uv : glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
  mesh.AddQuad(ShapeVertex(r.min(), colors[0], {uv.x, uv.y}, shapeRect),
               ShapeVertex({r.x, r.y + r.height}, colors[1], {uv.x, uv.w}, shapeRect),
               ShapeVertex(r.max(), colors[2], {uv.z, uv.w}, shapeRect),
               ShapeVertex({r.x + r.width, r.y}, colors[3], {uv.z, uv.y}, shapeRect));
}

void Image::AddSliced(MeshBuilder& mesh, const Rect& r) const {
  const float unitsPerPixel = 1.0f / std::max(0.0001f, m_sprite.pixelsPerUnit * m_pixelsPerUnitMultiplier);
  glm::vec4 border = m_sprite.border * unitsPerPixel;
  // When two opposite borders do not fit, both shrink by the same factor: 20 + 20 in a width of 30
  // gives k = 0.75 and 15 each. The texture borders below keep their full size, so corners are
  // squashed and not cropped.
  if (border.x + border.z > r.width && border.x + border.z > 0.0f) {
    const float k = r.width / (border.x + border.z);
    border.x *= k;
    border.z *= k;
  }
  if (border.y + border.w > r.height && border.y + border.w > 0.0f) {
    const float k = r.height / (border.y + border.w);
    border.y *= k;
    border.w *= k;
  }
  const glm::vec4 outer = m_sprite.uv;
  // Turns border pixels into texture coordinates: a 100-pixel sprite spanning 0 to 0.5 has 0.005
  // per pixel, so a left border of 20 ends at 0.1.
  const glm::vec2 uvPerPixel{(outer.z - outer.x) / std::max(1.0f, m_sprite.size.x),
                             (outer.w - outer.y) / std::max(1.0f, m_sprite.size.y)};
  const glm::vec4 inner{outer.x + m_sprite.border.x * uvPerPixel.x, outer.y + m_sprite.border.y * uvPerPixel.y,
                        outer.z - m_sprite.border.z * uvPerPixel.x, outer.w - m_sprite.border.w * uvPerPixel.y};
  // Four grid lines per axis, in units and in texture coordinates; quad (column, row) lies between
  // lines n and n + 1 of each.
  const float xs[4] = {r.x, r.x + border.x, r.x + r.width - border.z, r.x + r.width};
  const float ys[4] = {r.y, r.y + border.y, r.y + r.height - border.w, r.y + r.height};
  const float us[4] = {outer.x, inner.x, inner.z, outer.z};
  const float vs[4] = {outer.y, inner.y, inner.w, outer.w};
  const Rect shapeRect = r;
  const glm::vec4 base = color();
  for (int column = 0; column < 3; ++column) {
    for (int row = 0; row < 3; ++row) {
      // Always nine quads (empty ones included), column by column from the left.
      mesh.AddQuad(ShapeVertex({xs[column], ys[row]}, base, {us[column], vs[row]}, shapeRect),
                   ShapeVertex({xs[column], ys[row + 1]}, base, {us[column], vs[row + 1]}, shapeRect),
                   ShapeVertex({xs[column + 1], ys[row + 1]}, base, {us[column + 1], vs[row + 1]}, shapeRect),
                   ShapeVertex({xs[column + 1], ys[row]}, base, {us[column + 1], vs[row]}, shapeRect));
    }
  }
}

void Image::AddFilled(MeshBuilder& mesh, const Rect& r, const Rect& shapeRect) const {
  // Adds no vertices for an amount of zero.
  if (m_fillAmount <= 0.0f) return;
  const glm::vec4 uv = m_hasSprite ? m_sprite.uv : glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
  glm::vec4 colors[4];
  CornerColors(colors);
  // Colour and texture coordinate anywhere in the rectangle, by bilinear interpolation.
  auto at = [&](glm::vec2 p) {
    // Position within the full rectangle, from 0 to 1, so a partial fill crops the picture and
    // does not squash it. The lower bound guards against a rectangle without size.
    const glm::vec2 t = (p - r.min()) / glm::max(r.size(), glm::vec2(1e-6f));
    const glm::vec4 bottom = glm::mix(colors[0], colors[3], t.x);
    const glm::vec4 top = glm::mix(colors[1], colors[2], t.x);
    return ShapeVertex(p, glm::mix(bottom, top, t.y), {uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y},
                       shapeRect);
  };
  if (m_fillMethod == FillMethod::Horizontal || m_fillMethod == FillMethod::Vertical) {
    glm::vec2 low = r.min();
    glm::vec2 high = r.max();
    const int axis = m_fillMethod == FillMethod::Horizontal ? 0 : 1;
    const float length = (high[axis] - low[axis]) * m_fillAmount;
    // Origin 1 fills from the right or top end, other values from the left or bottom. A width of
    // 200 at 0.25 covers 150 to 200 for origin 1 and 0 to 50 otherwise.
    if (m_fillOrigin == 1) {
      low[axis] = high[axis] - length;
    } else {
      high[axis] = low[axis] + length;
    }
    mesh.AddQuad(at(low), at({low.x, high.y}), at(high), at({high.x, low.y}));
    return;
  }
  // Radial: a fan from the centre through the rectangle's outline.
  const glm::vec2 center = r.center();
  const glm::vec2 half = r.size() * 0.5f;
  // Start angles for bottom, right, top and left. y points up here, so positive angles turn
  // counter-clockwise and a clockwise fill needs direction -1.
  static const float kStart[4] = {-kPi * 0.5f, 0.0f, kPi * 0.5f, kPi};
  const float start = kStart[std::clamp(m_fillOrigin, 0, 3)];
  const float direction = m_fillClockwise ? -1.0f : 1.0f;
  const float sweep = m_fillAmount * 2.0f * kPi;
  auto edgePoint = [&](float angle) {
    const glm::vec2 d{std::cos(angle), std::sin(angle)};
    // Distance along the ray to the side walls and to the top or bottom; the nearer one is where
    // the ray leaves the rectangle. A ray parallel to a side gets a huge distance, so the other
    // one wins.
    const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
    const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
    return center + d * std::min(tx, ty);
  };
  std::vector<float> steps{0.0f};
  const float cornerAngles[4] = {std::atan2(half.y, half.x), std::atan2(half.y, -half.x), std::atan2(-half.y, -half.x),
                                 std::atan2(-half.y, half.x)};
  for (float corner : cornerAngles) {
    // Distance along the sweep from the start to this corner, in [0, 2 pi).
    float along = (corner - start) * direction;
    // fmod keeps the sign, so negative distances get a full turn added. For a square filled
    // clockwise from the bottom, the bottom-left corner lies 45 degrees along and the top-right
    // one 225.
    along = std::fmod(along, 2.0f * kPi);
    if (along < 0.0f) along += 2.0f * kPi;
    // Corners inside the sweep need a vertex of their own, or the fan would cut straight across
    // them. With that square at 0.5 the steps are 0, 45, 135 and 180 degrees: three triangles over
    // the left half.
    if (along > 0.0f && along < sweep) steps.push_back(along);
  }
  steps.push_back(sweep);
  // The corners come in a fixed order, not in sweep order, and the fan needs rising steps.
  std::sort(steps.begin(), steps.end());
  const uint32_t centerIndex = mesh.AddVertex(at(center));
  uint32_t previous = mesh.AddVertex(at(edgePoint(start)));
  for (size_t i = 1; i < steps.size(); ++i) {
    const uint32_t next = mesh.AddVertex(at(edgePoint(start + direction * steps[i])));
    // Swaps the last two corners for a counter-clockwise fill, so triangles face the same way in
    // both directions.
    if (m_fillClockwise) {
      mesh.AddTriangle(centerIndex, previous, next);
    } else {
      mesh.AddTriangle(centerIndex, next, previous);
    }
    previous = next;
  }
}

void Image::PopulateMesh(MeshBuilder& mesh, const Rect& rect, const MeshContext&) {
  const Rect drawing = DrawingRect(rect);
  // Goes in first, so its triangles precede the picture's. It also switches the mesh to the white
  // texture, which is why SetTexture follows below.
  if (m_shape.shadow && m_shape.shadowColor.a > 0.0f) AddShadow(mesh, drawing);
  if (color().a <= 0.0f) return;
  mesh.SetTexture(m_hasSprite ? m_sprite.texture : kWhiteTexture);
  // Sliced needs a sprite with a border; without one the image falls through to a single quad.
  const bool sliced = m_type == ImageType::Sliced && m_hasSprite && m_sprite.border != glm::vec4(0.0f);
  if (sliced) {
    AddSliced(mesh, rect);
  } else if (m_type == ImageType::Filled) {
    AddFilled(mesh, drawing, drawing);
  } else {
    AddSimple(mesh, drawing, drawing);
  }
}

}  // namespace engine::ui
