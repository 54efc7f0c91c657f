// Triangulation of planar polygons with holes (ear clipping with hole bridging), used for the cut
// faces of sliced meshes and for extruded outlines.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine::mesh {

// `loops` are closed rings of indices into `points`. Rings with positive signed area
// (x toward y) are outlines, rings with negative area are holes inside them. Appends
// triangles with positive area to `triangles` and returns false when some ring could not be
// triangulated cleanly; every ring edge is still used by exactly one triangle then (a fan), so a
// mesh closed by the result stays closed even for degenerate input.
bool TriangulatePolygon(const std::vector<glm::dvec2>& points, const std::vector<std::vector<uint32_t>>& loops,
                        std::vector<uint32_t>& triangles);

}  // namespace engine::mesh
