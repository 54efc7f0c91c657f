/*
 * Flattens outlines to points and turns them into anti-aliased pixels. Path stores finished point
 * lists while it is being built, so curves are split before any pixel scale is known. Raster adds
 * a shape's edges to m_area as signed changes; Composite then sums each row from left to right
 * into coverage, blends or erases with it, and zeroes the buffer. All drawing calls share that
 * buffer, so every accumulate pass must end in a Composite before the next shape starts.
 */
#include "platform/canvas/icons/vector_raster.h"

#include <algorithm>
#include <cmath>

namespace engine::ui::icons {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr int kCurveSteps = 16;
}  // namespace

// Gives the contour to append to, starting a new one after a closed shape so that a LineTo cannot
// extend it. The reference becomes invalid once m_contours grows.
Path::Contour& Path::Current() {
  if (!m_open || m_contours.empty()) {
    m_contours.emplace_back();
    m_open = true;
  }
  return m_contours.back();
}

Path& Path::MoveTo(glm::vec2 p) {
  m_contours.emplace_back();
  m_contours.back().points.push_back(p);
  m_open = true;
  return *this;
}

Path& Path::LineTo(glm::vec2 p) {
  Current().points.push_back(p);
  return *this;
}

Path& Path::QuadTo(glm::vec2 control, glm::vec2 p) {
  Contour& contour = Current();
  // Without an earlier point the control point stands in as the start. The loop begins at 1
  // because an existing start is already stored; t = 0.5 weighs the three points 0.25, 0.5 and
  // 0.25.
  const glm::vec2 start = contour.points.empty() ? control : contour.points.back();
  for (int i = 1; i <= kCurveSteps; ++i) {
    const float t = static_cast<float>(i) / kCurveSteps;
    const float u = 1.0f - t;
    contour.points.push_back(u * u * start + 2.0f * u * t * control + t * t * p);
  }
  return *this;
}

Path& Path::CubicTo(glm::vec2 c1, glm::vec2 c2, glm::vec2 p) {
  Contour& contour = Current();
  const glm::vec2 start = contour.points.empty() ? c1 : contour.points.back();
  for (int i = 1; i <= kCurveSteps; ++i) {
    const float t = static_cast<float>(i) / kCurveSteps;
    const float u = 1.0f - t;
    contour.points.push_back(u * u * u * start + 3.0f * u * u * t * c1 + 3.0f * u * t * t * c2 + t * t * t * p);
  }
  return *this;
}

Path& Path::Arc(glm::vec2 center, float radius, float from, float to) {
  Contour& contour = Current();
  // A full turn takes 64 segments, so Pi to 2 Pi takes 32; the floor of 4 keeps short arcs round.
  // Both ends are stored, giving steps + 1 points.
  const int steps = std::max(4, static_cast<int>(std::ceil(std::abs(to - from) / (2.0f * kPi) * 64.0f)));
  for (int i = 0; i <= steps; ++i) {
    const float a = from + (to - from) * static_cast<float>(i) / steps;
    contour.points.push_back(center + radius * glm::vec2(std::cos(a), std::sin(a)));
  }
  return *this;
}

Path& Path::Close() {
  // The first point is not repeated. The flag makes a stroke add the closing edge, while a fill
  // wraps around with or without it.
  if (!m_contours.empty()) m_contours.back().closed = true;
  m_open = false;
  return *this;
}

Path& Path::Circle(glm::vec2 center, float radius) { return Ellipse(center, {radius, radius}); }

Path& Path::Ellipse(glm::vec2 center, glm::vec2 radii) {
  m_contours.emplace_back();
  for (int i = 0; i < 72; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / 72.0f;
    m_contours.back().points.push_back(center + radii * glm::vec2(std::cos(a), std::sin(a)));
  }
  m_contours.back().closed = true;
  m_open = false;
  return *this;
}

Path& Path::RoundedRect(glm::vec2 min, glm::vec2 max, float radius) {
  // Capped at half the shorter side; beyond that the corner arcs would overlap.
  radius = std::min(radius, 0.5f * std::min(max.x - min.x, max.y - min.y));
  // A fresh open contour keeps the first Arc from joining an unfinished one. The straight sides
  // are the jumps from the end of one arc to the start of the next.
  m_contours.emplace_back();
  m_open = true;
  Arc({max.x - radius, min.y + radius}, radius, -0.5f * kPi, 0.0f);
  Arc({max.x - radius, max.y - radius}, radius, 0.0f, 0.5f * kPi);
  Arc({min.x + radius, max.y - radius}, radius, 0.5f * kPi, kPi);
  Arc({min.x + radius, min.y + radius}, radius, kPi, 1.5f * kPi);
  return Close();
}

Path& Path::Polygon(const std::vector<glm::vec2>& points) {
  m_contours.push_back({points, true});
  m_open = false;
  return *this;
}

// The buffers are sized from m_width and m_height, which must stay declared before them because
// members initialise in declaration order. The two extra columns take the writes of edges at x =
// width, which touch row[width] and row[width + 1].
Raster::Raster(int width, int height, float scale)
    : m_width(std::max(1, width)),
      m_height(std::max(1, height)),
      m_scale(scale),
      m_area(static_cast<size_t>(m_width + 2) * m_height, 0.0f),
      m_pixels(static_cast<size_t>(m_width) * m_height, glm::vec4(0.0f)) {}

// Exact signed-area accumulation of one edge (after the approach of the font-rs rasteriser).
void Raster::DrawLine(glm::vec2 p0, glm::vec2 p1) {
  const float w = static_cast<float>(m_width);
  // Edges left of the image move onto x = 0 instead of being dropped, because they still bound the
  // area to their right.
  p0.x = std::clamp(p0.x, 0.0f, w);
  p1.x = std::clamp(p1.x, 0.0f, w);
  // A level edge adds no coverage and would divide by zero in the slope below.
  if (std::abs(p0.y - p1.y) <= 1e-6f) return;
  float direction = 1.0f;
  if (p0.y > p1.y) {
    std::swap(p0, p1);
    direction = -1.0f;
  }
  const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
  float x = p0.x;
  // Slides the start down to y = 0: from y = -2 with a slope of 0.5, x grows by 1.
  if (p0.y < 0.0f) x -= p0.y * dxdy;
  const int stride = m_width + 2;
  const int yStart = std::max(0, static_cast<int>(std::floor(p0.y)));
  const int yEnd = std::min(m_height, static_cast<int>(std::ceil(p1.y)));
  for (int y = yStart; y < yEnd; ++y) {
    float* row = &m_area[static_cast<size_t>(y) * stride];
    const float dy = std::min(static_cast<float>(y + 1), p1.y) - std::max(static_cast<float>(y), p0.y);
    const float xNext = x + dxdy * dy;
    const float d = dy * direction;
    const float x0 = std::min(x, xNext);
    const float x1 = std::max(x, xNext);
    const float x0Floor = std::floor(x0);
    const int x0i = static_cast<int>(x0Floor);
    const float x1Ceil = std::ceil(x1);
    const int x1i = static_cast<int>(x1Ceil);
    if (x1i <= x0i + 1) {
      // The edge stays within one pixel column. A full-height vertical edge at x = 3.25 adds 0.75
      // to column 3 and 0.25 to column 4, so the running sum is 0.75 there and 1 from then on.
      const float xmf = 0.5f * (x + xNext) - x0Floor;
      row[x0i] += d - d * xmf;
      row[x0i + 1] += d * xmf;
    } else {
      // The edge crosses several columns, and the changes again add up to d. From x = 0.5 to 2.5
      // with d = 1, s is 0.5 and a0 and am are 0.0625; the columns get 0.0625, 0.4375, 0.4375 and
      // 0.0625, so the sum climbs through 0.5 and 0.9375 to 1.
      const float s = 1.0f / (x1 - x0);
      const float x0f = x0 - x0Floor;
      const float a0 = 0.5f * s * (1.0f - x0f) * (1.0f - x0f);
      const float x1f = x1 - x1Ceil + 1.0f;
      const float am = 0.5f * s * x1f * x1f;
      row[x0i] += d * a0;
      if (x1i == x0i + 2) {
        row[x0i + 1] += d * (1.0f - a0 - am);
      } else {
        const float a1 = s * (1.5f - x0f);
        row[x0i + 1] += d * (a1 - a0);
        for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += d * s;
        const float a2 = a1 + static_cast<float>(x1i - x0i - 3) * s;
        row[x1i - 1] += d * (1.0f - a2 - am);
      }
      row[x1i] += d * am;
    }
    x = xNext;
  }
}

void Raster::Accumulate(const std::vector<glm::vec2>& polygon) {
  if (polygon.size() < 3) return;
  for (size_t i = 0; i < polygon.size(); ++i) {
    // Design units become pixels here. The modulo adds the edge from the last point back to the
    // first.
    DrawLine(polygon[i] * m_scale, polygon[(i + 1) % polygon.size()] * m_scale);
  }
}

void Raster::AccumulateStroke(const Path& path, float width) {
  // A stroke is the union of one rectangle per segment and a disc per point, all wound the same
  // way so overlaps add up (coverage is clamped) instead of cancelling.
  const float half = width * 0.5f;
  auto disc = [&](glm::vec2 c) {
    std::vector<glm::vec2> points;
    for (int i = 0; i < 32; ++i) {
      // The negative angle winds the disc like the rectangles below; the other way round it would
      // cancel them where they overlap.
      const float a = -2.0f * kPi * static_cast<float>(i) / 32.0f;
      points.push_back(c + half * glm::vec2(std::cos(a), std::sin(a)));
    }
    Accumulate(points);
  };
  for (const auto& contour : path.contours()) {
    const auto& points = contour.points;
    if (points.empty()) continue;
    const size_t count = points.size();
    // An open contour has no closing edge. A single open point has no segment at all but still
    // counts as an end, so it becomes a dot.
    const size_t segments = contour.closed ? count : count - 1;
    for (size_t i = 0; i < segments; ++i) {
      const glm::vec2 a = points[i];
      const glm::vec2 b = points[(i + 1) % count];
      const glm::vec2 along = b - a;
      const float length = glm::length(along);
      if (length < 1e-5f) continue;
      const glm::vec2 n = glm::vec2(-along.y, along.x) / length * half;
      Accumulate({a + n, b + n, b - n, a - n});
    }
    // Round joins and caps: a disc wherever the direction turns at all (even the small turns
    // of a flattened curve leave wedge-shaped gaps on the outside otherwise).
    for (size_t i = 0; i < count; ++i) {
      const bool end = !contour.closed && (i == 0 || i == count - 1);
      bool corner = end;
      if (!end && count > 2) {
        const glm::vec2 in = points[i] - points[(i + count - 1) % count];
        const glm::vec2 out = points[(i + 1) % count] - points[i];
        // A neighbour closer than 1e-5 gives no direction to normalise, so that point gets no
        // disc. The limit is a turn of about 0.26 degrees; the 5-degree steps of an Ellipse are
        // well above it.
        if (glm::length(in) > 1e-5f && glm::length(out) > 1e-5f) {
          corner = glm::dot(glm::normalize(in), glm::normalize(out)) < 0.99999f;
        }
      }
      if (corner) disc(points[i]);
    }
  }
}

void Raster::Composite(const glm::vec4& color, bool erase) {
  const int stride = m_width + 2;
  for (int y = 0; y < m_height; ++y) {
    float* row = &m_area[static_cast<size_t>(y) * stride];
    float sum = 0.0f;
    for (int x = 0; x < m_width; ++x) {
      sum += row[x];
      row[x] = 0.0f;
      // The sign depends on the winding, so the absolute value counts; the limit of 1 absorbs
      // overlaps of the same winding.
      const float coverage = std::min(1.0f, std::abs(sum));
      if (coverage <= 0.0f) continue;
      glm::vec4& pixel = m_pixels[static_cast<size_t>(y) * m_width + x];
      if (erase) {
        // Lowers alpha alone and keeps the colour, so several cut-outs multiply.
        pixel.a *= 1.0f - coverage;
        continue;
      }
      const float sourceAlpha = color.a * coverage;
      const float outAlpha = sourceAlpha + pixel.a * (1.0f - sourceAlpha);
      if (outAlpha > 0.0f) {
        // Each colour is weighted by its alpha, so empty pixels do not darken edges: white at half
        // coverage over nothing stays (1, 1, 1) with alpha 0.5.
        const glm::vec3 rgb = (glm::vec3(color) * sourceAlpha + glm::vec3(pixel) * pixel.a * (1.0f - sourceAlpha)) / outAlpha;
        pixel = glm::vec4(rgb, outAlpha);
      }
    }
    row[m_width] = 0.0f;
    row[m_width + 1] = 0.0f;
  }
}

void Raster::Fill(const Path& path, const glm::vec4& color) {
  // All contours go in before the one Composite, so a contour wound against the one around it cuts
  // a hole.
  for (const auto& contour : path.contours()) Accumulate(contour.points);
  Composite(color, false);
}

void Raster::Stroke(const Path& path, float width, const glm::vec4& color) {
  AccumulateStroke(path, width);
  Composite(color, false);
}

void Raster::EraseFill(const Path& path) {
  for (const auto& contour : path.contours()) Accumulate(contour.points);
  Composite(glm::vec4(0.0f), true);
}

void Raster::EraseStroke(const Path& path, float width) {
  AccumulateStroke(path, width);
  Composite(glm::vec4(0.0f), true);
}

std::vector<uint8_t> Raster::ToRgbaBottomUp() const {
  std::vector<uint8_t> out(static_cast<size_t>(m_width) * m_height * 4);
  for (int y = 0; y < m_height; ++y) {
    // Row 0 is the top here and goes last in the output: with 128 rows it lands in row 127.
    const int target = m_height - 1 - y;
    for (int x = 0; x < m_width; ++x) {
      const glm::vec4 p = glm::clamp(m_pixels[static_cast<size_t>(y) * m_width + x], 0.0f, 1.0f);
      uint8_t* texel = &out[(static_cast<size_t>(target) * m_width + x) * 4];
      texel[0] = static_cast<uint8_t>(p.r * 255.0f + 0.5f);
      texel[1] = static_cast<uint8_t>(p.g * 255.0f + 0.5f);
      texel[2] = static_cast<uint8_t>(p.b * 255.0f + 0.5f);
      texel[3] = static_cast<uint8_t>(p.a * 255.0f + 0.5f);
    }
  }
  return out;
}

}  // namespace engine::ui::icons
