/*
 * Keeps a mesh's derived state in step with its arrays and measures the solid it encloses.
 * MarkChanged ties the class together: it raises the version, runs Validate, and only then fills
 * missing normals and refreshes the bounds. Volume, VolumeCentroid and CheckClosure work directly
 * on the arrays and index positions unchecked, so they need a mesh whose indices pass Validate.
 */
#include "platform/mesh/mesh.h"

#include "platform/mesh/weld.h"

#include "platform/log/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

bool Bounds::Contains(const glm::vec3& point) const {
  const glm::vec3 d = glm::abs(point - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

// The old box always stays covered, even a default one, which is a point at the origin: adding
// (4,0,0) to it gives centre (2,0,0) and extents (2,0,0).
void Bounds::Encapsulate(const glm::vec3& point) { *this = FromMinMax(glm::min(min(), point), glm::max(max(), point)); }

Bounds Bounds::Transformed(const glm::mat4& m) const {
  const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
  // The mat3 drops the translation, which moves only the centre. Half sizes (1,1,1) turned 45
  // degrees about Y become about (1.414, 1, 1.414).
  const glm::mat3 a(m);
  // Extents of a transformed box: |M| applied to the half size.
  const glm::vec3 e = glm::abs(a[0]) * extents.x + glm::abs(a[1]) * extents.y + glm::abs(a[2]) * extents.z;
  return {c, e};
}

namespace mesh {

namespace {
std::atomic<uint64_t> g_nextMeshId{1};
}

// Relaxed order is enough: ids must only differ between threads, and they order no other data.
Mesh::Identity::Identity() : id(g_nextMeshId.fetch_add(1, std::memory_order_relaxed)) {}

// The move constructs a new Identity, so the shared mesh gets its own id while the version carries
// on from `built`. The name is set before MarkChanged because the error log prints it.
std::shared_ptr<Mesh> Mesh::Share(Mesh&& built, std::string name) {
  auto shared = std::make_shared<Mesh>(std::move(built));
  shared->name = std::move(name);
  shared->MarkChanged();
  return shared;
}

size_t Mesh::triangleCount() const {
  size_t count = 0;
  for (const auto& list : submeshes) count += list.size() / 3;
  return count;
}

std::vector<uint32_t> Mesh::AllTriangles() const {
  std::vector<uint32_t> all;
  all.reserve(triangleCount() * 3);
  // Trims a trailing partial triangle, as triangleCount does: a list of 7 indices contributes 6.
  for (const auto& list : submeshes) all.insert(all.end(), list.begin(), list.begin() + (list.size() / 3) * 3);
  return all;
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), glm::vec3(0.0f));
  for (const auto& list : submeshes) {
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
      const uint32_t a = list[t], b = list[t + 1], c = list[t + 2];
      // This can be called without Validate, so bad indices have to be caught here.
      if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
      // Clockwise front faces: the area-weighted face normal is (b - a) x (c - a).
      const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
      normals[a] += n;
      normals[b] += n;
      normals[c] += n;
    }
  }
  for (auto& n : normals) {
    const float length = glm::length(n);
    // Vertices without a usable sum (unused, or with face normals that cancel) get +Y instead of a
    // division by zero.
    n = length > 1e-12f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
  }
}

void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    m_state.bounds = {};
    return;
  }
  glm::vec3 lo = positions[0], hi = positions[0];
  for (const auto& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  m_state.bounds = Bounds::FromMinMax(lo, hi);
}

// The version rises even when the check fails, and the mesh then stays invalid with its previous
// bounds. Existing normals are kept as they are: after moving positions, call RecalculateNormals
// first if they should follow.
bool Mesh::MarkChanged() {
  ++m_state.version;
  m_state.valid = false;
  if (const std::string problem = Validate(); !problem.empty()) {
    log::Error("Mesh '{}': {}; the mesh is not drawn", name, problem);
    return false;
  }
  if (normals.empty()) RecalculateNormals();
  RecalculateBounds();
  m_state.valid = true;
  return true;
}

// Reports the first problem found. An empty mesh passes, since there is nothing to contradict.
std::string Mesh::Validate() const {
  const size_t count = positions.size();
  if (!normals.empty() && normals.size() != count) return fmt::format("{} normals for {} positions", normals.size(), count);
  if (!colors.empty() && colors.size() != count) return fmt::format("{} colours for {} positions", colors.size(), count);
  if (!uvs.empty() && uvs.size() != count) return fmt::format("{} uvs for {} positions", uvs.size(), count);
  for (size_t i = 0; i < count; ++i) {
    const glm::vec3& p = positions[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return fmt::format("position {} is not finite", i);
  }
  for (size_t s = 0; s < submeshes.size(); ++s) {
    const auto& list = submeshes[s];
    if (list.size() % 3 != 0) return fmt::format("sub-mesh {} has {} indices, not a multiple of 3", s, list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i] >= count) return fmt::format("sub-mesh {} index {} is {}, past the {} vertices", s, i, list[i], count);
    }
  }
  return {};
}

Aabb ComputeBounds(const std::vector<glm::vec3>& positions) {
  if (positions.empty()) return {};
  Aabb box{positions[0], positions[0]};
  for (const auto& p : positions) {
    box.min = glm::min(box.min, p);
    box.max = glm::max(box.max, p);
  }
  return box;
}

// Sums signed tetrahedra between the origin and each triangle. On a closed mesh the parts outside
// the body cancel, so the origin need not lie inside.
double Volume(const Mesh& mesh) {
  double sixTimes = 0.0;
  for (const auto& list : mesh.submeshes) {
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
      const glm::dvec3 a = mesh.positions[list[t]], b = mesh.positions[list[t + 1]], c = mesh.positions[list[t + 2]];
      sixTimes += glm::dot(a, glm::cross(b, c));
    }
  }
  return sixTimes / 6.0;
}

glm::dvec3 VolumeCentroid(const Mesh& mesh) {
  // Tetrahedra from a reference point inside the bounds keep the sums well conditioned.
  const Aabb box = ComputeBounds(mesh.positions);
  const glm::dvec3 origin = glm::dvec3(box.center());
  double volume = 0.0;
  glm::dvec3 weighted(0.0);
  for (const auto& list : mesh.submeshes) {
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
      const glm::dvec3 a = glm::dvec3(mesh.positions[list[t]]) - origin;
      const glm::dvec3 b = glm::dvec3(mesh.positions[list[t + 1]]) - origin;
      const glm::dvec3 c = glm::dvec3(mesh.positions[list[t + 2]]) - origin;
      const double v = glm::dot(a, glm::cross(b, c)) / 6.0;
      volume += v;
      // A tetrahedron's centroid is the mean of its four corners, the fourth being the reference
      // point at zero. Weights are signed, and so is the total divided by at the end, so an
      // inward-facing mesh yields the same centre.
      weighted += v * (a + b + c) / 4.0;
    }
  }
  const glm::dvec3 extent = glm::dvec3(box.size());
  const double scale = std::max({extent.x * extent.y * extent.z, 1e-30});
  // The limit scales with the box: 2 x 2 x 2 gives 8e-12. Below it the division would blow up
  // rounding noise, so the plain mean is used.
  if (std::abs(volume) <= 1e-12 * scale) {
    glm::dvec3 mean(0.0);
    for (const auto& p : mesh.positions) mean += glm::dvec3(p);
    return mesh.positions.empty() ? mean : mean / static_cast<double>(mesh.positions.size());
  }
  return origin + weighted / volume;
}

ClosureReport CheckClosure(const Mesh& mesh) {
  ClosureReport report;
  detail::PositionWelder welder(mesh.positions.size());
  std::vector<uint32_t> weld(mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i) weld[i] = welder.Insert(mesh.positions[i]);

  struct Edge {
    uint32_t lo, hi;
    bool forward;  // runs lo -> hi
    bool operator<(const Edge& o) const { return lo != o.lo ? lo < o.lo : hi != o.hi ? hi < o.hi : forward < o.forward; }
  };
  std::vector<Edge> edges;
  edges.reserve(mesh.triangleCount() * 3);
  for (const auto& list : mesh.submeshes) {
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
      const uint32_t w[3] = {weld[list[t]], weld[list[t + 1]], weld[list[t + 2]]};
      // A triangle collapsed by welding adds no edges; its two neighbours then pair directly along
      // the edge that remains.
      if (w[0] == w[1] || w[1] == w[2] || w[0] == w[2]) {
        ++report.degenerateTriangles;
        continue;
      }
      for (int e = 0; e < 3; ++e) {
        const uint32_t from = w[e], to = w[(e + 1) % 3];
        // Storing the smaller index first lets both directions share a key: 7 to 3 becomes {3, 7,
        // false}.
        edges.push_back(from < to ? Edge{from, to, true} : Edge{to, from, false});
      }
    }
  }
  // Brings all uses of an edge next to each other, so the loop below counts them as one run from i
  // to j.
  std::sort(edges.begin(), edges.end());
  for (size_t i = 0; i < edges.size();) {
    size_t j = i;
    size_t forward = 0;
    while (j < edges.size() && edges[j].lo == edges[i].lo && edges[j].hi == edges[i].hi) {
      forward += edges[j].forward ? 1 : 0;
      ++j;
    }
    const size_t uses = j - i;
    ++report.edges;
    if (uses == 1) {
      ++report.openEdges;
    } else if (uses > 2) {
      // Two uses are consistent when they run opposite ways, giving forward == 1; 0 or 2 means
      // both triangles run the same way and one is wound backwards relative to the other.
      ++report.nonManifoldEdges;
    } else if (forward != 1) {
      ++report.inconsistentEdges;
    }
    i = j;
  }
  return report;
}

}  // namespace mesh
}  // namespace engine
