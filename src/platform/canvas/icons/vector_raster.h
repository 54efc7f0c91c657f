// A small anti-aliased vector rasteriser for the procedural icons: paths of lines, quadratic
// and cubic curves and arcs, filled (non-zero, by exact signed-area coverage) or stroked with
// round joins and caps, composited over an RGBA image or erasing from it.
//
// Path coordinates are design units (y down, like drawing programs) mapped to pixels by the
// raster's scale. The finished image is handed out with rows bottom to top (GL order).
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine::ui::icons {

class Path {
 public:
  Path& MoveTo(glm::vec2 p);
  Path& LineTo(glm::vec2 p);
  Path& QuadTo(glm::vec2 control, glm::vec2 p);
  Path& CubicTo(glm::vec2 c1, glm::vec2 c2, glm::vec2 p);
  // Arc around `center` from angle `from` to `to` (radians, y down: positive turns clockwise on
  // screen); starts a new contour unless one is open, in which case a line joins it.
  Path& Arc(glm::vec2 center, float radius, float from, float to);
  Path& Close();
  Path& Circle(glm::vec2 center, float radius);
  Path& Ellipse(glm::vec2 center, glm::vec2 radii);
  Path& RoundedRect(glm::vec2 min, glm::vec2 max, float radius);
  Path& Polygon(const std::vector<glm::vec2>& points);

  // Flattened contours (closed flag per contour).
  struct Contour {
    std::vector<glm::vec2> points;
    bool closed = false;
  };
  const std::vector<Contour>& contours() const { return m_contours; }

 private:
  Contour& Current();
  std::vector<Contour> m_contours;
  bool m_open = false;
};

class Raster {
 public:
  // `scale` pixels per design unit.
  Raster(int width, int height, float scale);

  void Fill(const Path& path, const glm::vec4& color);
  void Stroke(const Path& path, float width, const glm::vec4& color);
  // Removes coverage (destination-out): cut-outs in single-colour icons.
  void EraseFill(const Path& path);
  void EraseStroke(const Path& path, float width);

  int width() const { return m_width; }
  int height() const { return m_height; }
  // Straight-alpha RGBA, rows bottom to top.
  std::vector<uint8_t> ToRgbaBottomUp() const;
  // Coverage-weighted colour at a pixel (x right, y down), for tests.
  glm::vec4 Pixel(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }

 private:
  void Accumulate(const std::vector<glm::vec2>& polygon);
  void AccumulateStroke(const Path& path, float width);
  void Composite(const glm::vec4& color, bool erase);
  void DrawLine(glm::vec2 p0, glm::vec2 p1);

  int m_width;
  int m_height;
  float m_scale;
  std::vector<float> m_area;       // (width + 2) * height signed area accumulation
  std::vector<glm::vec4> m_pixels;  // straight alpha
};

}  // namespace engine::ui::icons
