#include "platform/mesh/slicer.h"

#include "platform/log/log.h"
#include "platform/mesh/polygon.h"
#include "platform/mesh/weld.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine::mesh {

Plane Plane::ToLocal(const glm::mat4& worldToLocal) const {
  Plane local;
  local.point = glm::vec3(worldToLocal * glm::vec4(point, 1.0f));
  local.normal = glm::transpose(glm::inverse(glm::mat3(worldToLocal))) * normal;
  return local;
}

namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;

// A triangle touching the cut, by its corners' topology ids in sorted order.
struct CutTriangle {
  uint32_t corners[3];
  bool flipped;  // corners sorted by an odd permutation of the winding
  uint32_t submesh;
  size_t offset;  // index of its first corner in the sub-mesh list
  bool operator<(const CutTriangle& o) const {
    for (int i = 0; i < 3; ++i) {
      if (corners[i] != o.corners[i]) return corners[i] < o.corners[i];
    }
    return flipped < o.flipped;
  }
};

// Finds points already placed within a tiny radius, so that cut points a few float steps apart
// become one corner (their order along the cut line is lost to rounding, and keeping them apart
// folds the surface onto itself).
class SnapGrid {
 public:
  SnapGrid() : m_heads(16) {}
  void Reset(double radius) {
    m_radius = radius;
    m_heads.Reset(16);
    m_entries.clear();
  }
  uint32_t Find(const glm::vec3& p) const {
    if (m_entries.empty()) return kNone;
    // Cells are four radii wide: the ball around p reaches into a neighbour along an axis only
    // when p lies within a radius of that side, so most finds look at one to three cells.
    const glm::dvec3 scaled = glm::dvec3(p) / (4.0 * m_radius);
    const glm::dvec3 cell = glm::floor(scaled);
    const glm::dvec3 within = scaled - cell;  // 0..1 across the cell
    glm::dvec3 toward(0.0);
    for (int axis = 0; axis < 3; ++axis) {
      if (within[axis] < 0.25) toward[axis] = -1;
      if (within[axis] > 0.75) toward[axis] = 1;
    }
    for (int corner = 0; corner < 8; ++corner) {
      if (((corner & 1) && toward.x == 0) || ((corner & 2) && toward.y == 0) || ((corner & 4) && toward.z == 0)) continue;
      const glm::dvec3 offset((corner & 1) ? toward.x : 0, (corner & 2) ? toward.y : 0, (corner & 4) ? toward.z : 0);
      for (uint32_t i = m_heads.Find(Key(cell + offset), kNone); i != kNone; i = m_entries[i].next) {
        if (glm::length(glm::dvec3(m_entries[i].position) - glm::dvec3(p)) <= m_radius) return m_entries[i].topo;
      }
    }
    return kNone;
  }
  void Add(const glm::vec3& p, uint32_t topo) {
    const uint64_t key = Key(glm::floor(glm::dvec3(p) / (4.0 * m_radius)));
    const auto index = static_cast<uint32_t>(m_entries.size());
    m_entries.push_back({p, topo, m_heads.Find(key, kNone)});
    m_heads.Set(key, index);
  }

 private:
  static uint64_t Key(const glm::dvec3& cell) {
    auto part = [](double v) { return static_cast<uint64_t>(static_cast<int64_t>(v)) & 0x1FFFFFu; };
    return part(cell.x) | part(cell.y) << 21 | part(cell.z) << 42;
  }
  struct Entry {
    glm::vec3 position;
    uint32_t topo;
    uint32_t next;
  };
  double m_radius = 1.0;
  detail::FlatMap64 m_heads;
  std::vector<Entry> m_entries;
};

// One output piece under construction.
struct Piece {
  Mesh mesh;
  std::vector<uint32_t> remap;  // input vertex -> output vertex
  std::vector<uint32_t> taken;  // input vertices strictly on this side, in input order
  std::vector<uint64_t> planeEdges;  // directed (from << 32 | to) in topology ids, edges lying in the plane
  std::vector<CutTriangle> cutTriangles;
};

struct CutVertex {
  uint32_t topo;
  uint32_t upper, lower;  // output indices in each piece
};

// Reused between calls (one per thread): its buffers keep their capacity, so a cut allocates
// little beyond its two result meshes.
class Slicer {
 public:
  Slicer() : m_welder(64), m_cutByEdge(64) {}

  std::optional<SliceResult> Run(const Mesh& mesh, const glm::dvec3& normal, double offset, const SliceOptions& options);

 private:
  // A broken mesh: say what is wrong with it and cut nothing.
  std::optional<SliceResult> Refuse() const {
    log::Warning("Slice skipped a broken mesh: {}", in().Validate());
    return std::nullopt;
  }

 public:

 private:
  double Distance(const glm::vec3& p) const { return glm::dot(m_n, glm::dvec3(p)) - m_d; }
  uint32_t Weld(uint32_t vertex) {
    if (m_weld[vertex] == kNone) {
      m_weld[vertex] = m_welder.Insert(in().positions[vertex]);
    }
    return m_weld[vertex];
  }

  // A reference to a vertex of the output: an input vertex (>= 0) or a cut vertex (-(slot + 1)).
  using VRef = int64_t;
  static VRef Cut(uint32_t slot) { return -static_cast<VRef>(slot) - 1; }
  bool OnPlane(VRef r) const { return r < 0 || m_side[static_cast<size_t>(r)] == 0; }

  uint32_t TopoOf(VRef r) { return r < 0 ? m_cuts[static_cast<size_t>(-r - 1)].topo : Weld(static_cast<uint32_t>(r)); }
  uint32_t OutputIndex(Piece& piece, bool upper, VRef r);
  uint32_t Take(Piece& piece, uint32_t vertex);
  uint32_t CutEdge(uint32_t a, uint32_t b);
  void Emit(bool upper, uint32_t submesh, VRef a, VRef b, VRef c);
  void AddCap(Piece& piece, bool upper);
  static void DropPillows(Piece& piece);
  bool Close(Piece& piece) const;

  const Mesh& in() const { return *m_mesh; }
  const Mesh* m_mesh = nullptr;
  glm::dvec3 m_n{0.0};
  double m_d = 0.0;
  SliceOptions m_options;
  std::vector<char> m_used;
  std::vector<uint64_t> m_rim;
  std::vector<char> m_rimUsed;
  std::vector<std::vector<uint32_t>> m_rings;
  std::vector<glm::dvec2> m_points;
  std::vector<uint32_t> m_topoOfPoint;
  std::vector<uint32_t> m_capTriangles;
  detail::FlatMap64 m_pointOfTopo;
  uint32_t m_capSubmesh = 0;

  std::vector<int8_t> m_side;
  std::vector<double> m_distance;
  std::vector<uint32_t> m_weld;
  detail::PositionWelder m_welder;
  // Topology ids are welded positions, for input vertices and cut points alike: two cut points
  // that land on the same float position are one corner.
  const glm::vec3& TopoPosition(uint32_t topo) const { return m_welder.positions()[topo]; }
  detail::FlatMap64 m_cutByEdge;           // input edge -> cut slot
  detail::FlatMap64 m_cutByPosition;       // welded edge -> topology id of its cut point
  size_t m_merges = 0;                     // cut points that landed on a corner already placed
  std::vector<CutVertex> m_cuts;
  SnapGrid m_snap;
  Piece m_upper, m_lower;
};

uint32_t Slicer::OutputIndex(Piece& piece, bool upper, VRef r) {
  if (r < 0) {
    const CutVertex& cut = m_cuts[static_cast<size_t>(-r - 1)];
    return upper ? cut.upper : cut.lower;
  }
  return Take(piece, static_cast<uint32_t>(r));
}

uint32_t Slicer::Take(Piece& piece, uint32_t vertex) {
  uint32_t& slot = piece.remap[vertex];
  if (slot != kNone) return slot;
  Mesh& out = piece.mesh;
  slot = static_cast<uint32_t>(out.positions.size());
  out.positions.push_back(in().positions[vertex]);
  if (!in().normals.empty()) out.normals.push_back(in().normals[vertex]);
  if (!in().colors.empty()) out.colors.push_back(in().colors[vertex]);
  if (!in().uvs.empty()) out.uvs.push_back(in().uvs[vertex]);
  return slot;
}

uint32_t Slicer::CutEdge(uint32_t a, uint32_t b) {
  const uint64_t key = a < b ? (uint64_t{a} << 32 | b) : (uint64_t{b} << 32 | a);
  bool inserted = false;
  const uint32_t slot = m_cutByEdge.FindOrInsert(key, static_cast<uint32_t>(m_cuts.size()), inserted);
  if (!inserted) return slot;

  // The point comes from the welded edge in a fixed order, so that split copies of the edge
  // (other normals or uvs) land on the very same position.
  const uint32_t wa = Weld(a), wb = Weld(b);
  const uint32_t lo = std::min(wa, wb), hi = std::max(wa, wb);
  const glm::dvec3 pLo = m_welder.positions()[lo], pHi = m_welder.positions()[hi];
  const double sLo = Distance(m_welder.positions()[lo]), sHi = Distance(m_welder.positions()[hi]);
  const double t = std::clamp(sLo / (sLo - sHi), 0.0, 1.0);
  // Split copies of one edge (a flat-shaded mesh has two of every edge) share the point: it is
  // placed and snapped once per welded edge.
  const uint64_t weldedKey = uint64_t{lo} << 32 | hi;
  uint32_t topo = m_cutByPosition.Find(weldedKey, kNone);
  glm::vec3 point;
  if (topo != kNone) {
    point = TopoPosition(topo);
  } else {
    point = glm::vec3(pLo + (pHi - pLo) * t);
    topo = m_snap.Find(point);
    if (topo != kNone) {
      point = TopoPosition(topo);
      ++m_merges;
    } else {
      const size_t known = m_welder.size();
      topo = m_welder.Insert(point);
      if (m_welder.size() == known) ++m_merges;
      m_snap.Add(point, topo);
    }
    m_cutByPosition.Set(weldedKey, topo);
  }

  const float ta = static_cast<float>(wa == lo ? t : 1.0 - t);  // from a toward b
  CutVertex cut{topo, 0, 0};
  for (Piece* piece : {&m_upper, &m_lower}) {
    Mesh& out = piece->mesh;
    const auto index = static_cast<uint32_t>(out.positions.size());
    out.positions.push_back(point);
    if (!in().normals.empty()) {
      glm::vec3 normal = in().normals[a] * (1.0f - ta) + in().normals[b] * ta;
      const float length = glm::length(normal);
      if (length > 1e-12f && std::isfinite(length)) {
        normal /= length;
      } else {
        normal = glm::length(in().normals[a]) > 0 ? in().normals[a] : glm::vec3(0, 1, 0);
      }
      out.normals.push_back(normal);
    }
    if (!in().colors.empty()) out.colors.push_back(in().colors[a] * (1.0f - ta) + in().colors[b] * ta);
    if (!in().uvs.empty()) out.uvs.push_back(in().uvs[a] * (1.0f - ta) + in().uvs[b] * ta);
    (piece == &m_upper ? cut.upper : cut.lower) = index;
  }
  m_cuts.push_back(cut);
  return slot;
}

void Slicer::Emit(bool upper, uint32_t submesh, VRef a, VRef b, VRef c) {
  Piece& piece = upper ? m_upper : m_lower;
  auto& list = piece.mesh.submeshes[submesh];
  if (a < 0 || b < 0 || c < 0) {
    // Cut points can coincide with each other or a corner after rounding: such a triangle has
    // no area and its neighbours already close the surface without it.
    uint32_t t[3] = {TopoOf(a), TopoOf(b), TopoOf(c)};
    if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) return;
    bool flipped = false;
    for (int i = 0; i < 2; ++i) {
      for (int j = 0; j < 2 - i; ++j) {
        if (t[j] > t[j + 1]) {
          std::swap(t[j], t[j + 1]);
          flipped = !flipped;
        }
      }
    }
    piece.cutTriangles.push_back({{t[0], t[1], t[2]}, flipped, submesh, list.size()});
  }
  list.insert(list.end(), {OutputIndex(piece, upper, a), OutputIndex(piece, upper, b), OutputIndex(piece, upper, c)});
  const VRef refs[3] = {a, b, c};
  for (int e = 0; e < 3; ++e) {
    const VRef from = refs[e], to = refs[(e + 1) % 3];
    if (!OnPlane(from) || !OnPlane(to)) continue;
    const uint32_t tf = TopoOf(from), tt = TopoOf(to);
    if (tf != tt) piece.planeEdges.push_back(uint64_t{tf} << 32 | tt);
  }
}

void Slicer::DropPillows(Piece& piece) {
  // Edges fanning out of one corner at nearly the same angle can cross the plane at float
  // positions that repeat (a, b, a): the cut then yields the same sliver twice with opposite
  // windings. The pair encloses nothing and would make its edges non-manifold: drop both.
  auto& list = piece.cutTriangles;
  if (list.size() < 2) return;
  std::sort(list.begin(), list.end());
  std::vector<std::pair<uint32_t, size_t>> doomed;
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    const CutTriangle &x = list[i], &y = list[i + 1];
    if (std::equal(x.corners, x.corners + 3, y.corners) && x.flipped != y.flipped) {
      doomed.emplace_back(x.submesh, x.offset);
      doomed.emplace_back(y.submesh, y.offset);
      ++i;
    }
  }
  if (doomed.empty()) return;
  std::sort(doomed.begin(), doomed.end());
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
    auto& indices = piece.mesh.submeshes[it->first];
    indices.erase(indices.begin() + static_cast<long>(it->second), indices.begin() + static_cast<long>(it->second) + 3);
  }
}

void Slicer::AddCap(Piece& piece, bool upper) {
  // Edges in the plane that no other triangle of this piece runs back along form the rim of the
  // opening; the cap runs each of them the other way.
  auto& edges = piece.planeEdges;
  std::sort(edges.begin(), edges.end());
  auto reverse = [](uint64_t e) { return (e << 32) | (e >> 32); };
  std::vector<uint64_t>& rim = m_rim;
  rim.clear();
  for (size_t i = 0; i < edges.size();) {
    size_t j = i;
    while (j < edges.size() && edges[j] == edges[i]) ++j;
    const uint64_t back = reverse(edges[i]);
    const auto range = std::equal_range(edges.begin(), edges.end(), back);
    const long net = static_cast<long>(j - i) - static_cast<long>(range.second - range.first);
    for (long k = 0; k < net; ++k) rim.push_back(back);  // already reversed: cap direction
    i = j;
  }
  if (rim.empty()) return;

  // Chain the cap edges into rings.
  std::sort(rim.begin(), rim.end());
  std::vector<char>& used = m_rimUsed;
  used.assign(rim.size(), 0);
  size_t ringCount = 0;
  for (size_t start = 0; start < rim.size(); ++start) {
    if (used[start]) continue;
    used[start] = 1;
    const auto first = static_cast<uint32_t>(rim[start] >> 32);
    uint32_t current = static_cast<uint32_t>(rim[start]);
    if (m_rings.size() <= ringCount) m_rings.emplace_back();
    std::vector<uint32_t>& ring = m_rings[ringCount];
    ring.assign(1, first);
    bool closed = true;
    while (current != first) {
      ring.push_back(current);
      auto it = std::lower_bound(rim.begin(), rim.end(), uint64_t{current} << 32);
      size_t found = rim.size();
      for (; it != rim.end() && (*it >> 32) == current; ++it) {
        const auto index = static_cast<size_t>(it - rim.begin());
        if (!used[index]) {
          found = index;
          break;
        }
      }
      if (found == rim.size() || ring.size() > rim.size()) {
        closed = false;  // the input was open here; nothing sensible to cap
        break;
      }
      used[found] = 1;
      current = static_cast<uint32_t>(rim[found]);
    }
    if (closed && ring.size() >= 3) ++ringCount;
  }

  // Project into the plane with a basis whose cross product is the cap's outward normal.
  const glm::dvec3 outward = upper ? -m_n : m_n;
  const glm::dvec3 helper = std::abs(outward.x) < 0.9 ? glm::dvec3(1, 0, 0) : glm::dvec3(0, 1, 0);
  const glm::dvec3 u = glm::normalize(glm::cross(helper, outward));
  const glm::dvec3 v = glm::cross(outward, u);
  std::vector<glm::dvec2>& points = m_points;
  std::vector<uint32_t>& topoOfPoint = m_topoOfPoint;
  points.clear();
  topoOfPoint.clear();
  m_pointOfTopo.Reset(rim.size());
  m_rings.resize(ringCount);
  for (auto& ring : m_rings) {
    // Each ring becomes a loop of point indices in place.
    for (uint32_t& topo : ring) {
      bool inserted = false;
      const uint32_t index = m_pointOfTopo.FindOrInsert(topo, static_cast<uint32_t>(points.size()), inserted);
      if (inserted) {
        const glm::dvec3 p = TopoPosition(topo);
        points.emplace_back(glm::dot(p, u), glm::dot(p, v));
        topoOfPoint.push_back(topo);
      }
      topo = index;
    }
  }
  std::vector<uint32_t>& triangles = m_capTriangles;
  triangles.clear();
  TriangulatePolygon(points, m_rings, triangles);

  Mesh& out = piece.mesh;
  const auto base = static_cast<uint32_t>(out.positions.size());
  const glm::vec3 normal = glm::vec3(outward);
  const float uvScale = m_options.capUvScale != 0.0f ? 1.0f / m_options.capUvScale : 1.0f;
  out.positions.reserve(base + points.size());
  if (!in().normals.empty()) out.normals.reserve(base + points.size());
  if (!in().colors.empty()) out.colors.reserve(base + points.size());
  if (!in().uvs.empty()) out.uvs.reserve(base + points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    out.positions.push_back(TopoPosition(topoOfPoint[i]));
    if (!in().normals.empty()) out.normals.push_back(normal);
    if (!in().colors.empty()) out.colors.push_back(m_options.capColor);
    if (!in().uvs.empty()) out.uvs.push_back(glm::vec2(points[i]) * uvScale);
  }
  auto& list = out.submeshes[m_capSubmesh];
  list.reserve(list.size() + triangles.size());
  for (uint32_t index : triangles) list.push_back(base + index);
}

// Volume measured around the plane point keeps the sum well conditioned for thin pieces.
double PieceVolume(const Mesh& mesh, const glm::dvec3& origin) {
  double sixTimes = 0.0;
  for (const auto& list : mesh.submeshes) {
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
      const glm::dvec3 a = glm::dvec3(mesh.positions[list[t]]) - origin;
      const glm::dvec3 b = glm::dvec3(mesh.positions[list[t + 1]]) - origin;
      const glm::dvec3 c = glm::dvec3(mesh.positions[list[t + 2]]) - origin;
      sixTimes += glm::dot(a, glm::cross(b, c));
    }
  }
  return sixTimes / 6.0;
}

std::optional<SliceResult> Slicer::Run(const Mesh& mesh, const glm::dvec3& normal, double offset, const SliceOptions& options) {
  m_mesh = &mesh;
  m_n = normal;
  m_d = offset;
  m_options = options;
  const size_t count = in().positions.size();
  const auto attributeOk = [count](size_t n) { return n == 0 || n == count; };
  if (!attributeOk(in().normals.size()) || !attributeOk(in().colors.size()) || !attributeOk(in().uvs.size())) return Refuse();
  m_used.assign(count, 0);
  std::vector<char>& usedVertex = m_used;
  for (const auto& list : in().submeshes) {
    if (list.size() % 3 != 0) return Refuse();
    for (uint32_t index : list) {
      if (index >= count) return Refuse();
      usedVertex[index] = 1;
    }
  }

  // One pass for the bounds and the signed distances; the tolerance needs the bounds, so the
  // sides are read from the stored distances after it.
  double maxAbs = 0.0;
  glm::vec3 lo(FLT_MAX), hi(-FLT_MAX);
  m_distance.resize(count);
  for (size_t i = 0; i < count; ++i) {
    if (!usedVertex[i]) continue;
    const glm::vec3& p = in().positions[i];
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
    m_distance[i] = Distance(p);
  }
  if (lo.x > hi.x) return std::nullopt;  // no triangles
  maxAbs = std::max({std::abs(double(lo.x)), std::abs(double(lo.y)), std::abs(double(lo.z)), std::abs(double(hi.x)),
                     std::abs(double(hi.y)), std::abs(double(hi.z))});
  const double diagonal = glm::length(glm::dvec3(hi) - glm::dvec3(lo));
  const double tolerance = m_options.tolerance > 0.0f ? m_options.tolerance : 1e-6 * diagonal + 8.0 * FLT_EPSILON * maxAbs;

  // Sides, and in the same pass the vertices each piece takes at once: those strictly on its
  // side, in input order. A vertex on the plane is taken later, by the first triangle of a piece
  // that uses it, so each piece holds only the vertices it draws.
  m_side.resize(count);
  m_upper.remap.resize(count);
  m_lower.remap.resize(count);
  m_upper.taken.clear();
  m_lower.taken.clear();
  size_t onPlane = 0;
  // A piece reaching well past the tolerance cannot be empty; only thin ones have their volume
  // checked at the end.
  const double thin = 1e-3 * diagonal;
  size_t farAbove = 0, farBelow = 0;
  for (size_t i = 0; i < count; ++i) {
    const auto vertex = static_cast<uint32_t>(i);
    m_upper.remap[i] = kNone;
    m_lower.remap[i] = kNone;
    if (!usedVertex[i]) {
      m_side[i] = 0;
      continue;
    }
    const double s = m_distance[i];
    if (!std::isfinite(s)) return Refuse();
    farAbove += s >= thin;
    farBelow += -s >= thin;
    if (s > tolerance) {
      m_side[i] = 1;
      m_upper.remap[i] = static_cast<uint32_t>(m_upper.taken.size());
      m_upper.taken.push_back(vertex);
    } else if (s < -tolerance) {
      m_side[i] = -1;
      m_lower.remap[i] = static_cast<uint32_t>(m_lower.taken.size());
      m_lower.taken.push_back(vertex);
    } else {
      m_side[i] = 0;
      ++onPlane;
    }
  }
  const size_t above = m_upper.taken.size(), below = m_lower.taken.size();
  if (above == 0 || below == 0) return std::nullopt;

  m_weld.assign(count, kNone);
  m_welder.Reset(64);
  m_cutByEdge.Reset(64);
  m_cutByPosition.Reset(64);
  m_cuts.clear();
  m_merges = 0;
  m_snap.Reset(std::max(8.0 * FLT_EPSILON * maxAbs, 1e-30));
  if (onPlane) {
    for (size_t i = 0; i < count; ++i) {
      if (usedVertex[i] && m_side[i] == 0) m_snap.Add(in().positions[i], Weld(static_cast<uint32_t>(i)));
    }
  }
  m_capSubmesh = m_options.capSubmesh == SliceOptions::kAppendSubmesh ? static_cast<uint32_t>(in().submeshes.size())
                                                                     : m_options.capSubmesh;
  const size_t submeshCount = std::max(in().submeshes.size(), static_cast<size_t>(m_capSubmesh) + 1);
  for (Piece* piece : {&m_upper, &m_lower}) {
    piece->mesh = Mesh{};
    piece->planeEdges.clear();
    piece->cutTriangles.clear();
    piece->mesh.submeshes.resize(submeshCount);
    // Room for the cut points and the cap's corners too (about a quarter of the vertices is
    // plenty for ordinary cuts): growing the arrays costs more than the cut itself on small meshes.
    const std::vector<uint32_t>& taken = piece->taken;
    const size_t expected = taken.size() + 2 * onPlane + count / 4 + 8;
    Mesh& out = piece->mesh;
    auto gather = [&](auto& to, const auto& from) {
      if (from.empty()) return;
      to.reserve(expected);
      const uint32_t* index = taken.data();
      const uint32_t* const end = index + taken.size();
      const auto* source = from.data();
      for (; index != end; ++index) to.push_back(source[*index]);
    };
    gather(out.positions, in().positions);
    gather(out.normals, in().normals);
    gather(out.colors, in().colors);
    gather(out.uvs, in().uvs);
  }

  for (uint32_t s = 0; s < in().submeshes.size(); ++s) {
    const auto& list = in().submeshes[s];
    // Each piece takes about its share of the triangles, and the split ones in two.
    for (Piece* piece : {&m_upper, &m_lower}) {
      const size_t mine = (piece == &m_upper ? above : below) + onPlane;
      piece->mesh.submeshes[s].reserve(list.size() * mine / count + list.size() / 8 + 12);
    }
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
      uint32_t v[3] = {list[t], list[t + 1], list[t + 2]};
      const int8_t sd[3] = {m_side[v[0]], m_side[v[1]], m_side[v[2]]};
      const bool hasAbove = sd[0] > 0 || sd[1] > 0 || sd[2] > 0;
      const bool hasBelow = sd[0] < 0 || sd[1] < 0 || sd[2] < 0;
      if (!hasAbove && !hasBelow) continue;  // lies in the plane: the caps replace it
      if (!hasBelow || !hasAbove) {
        if (sd[0] != 0 && sd[1] != 0 && sd[2] != 0) {
          // Wholly on one side, off the plane: nothing to record.
          Piece& piece = hasAbove ? m_upper : m_lower;
          auto& out = piece.mesh.submeshes[s];
          out.push_back(piece.remap[v[0]]);
          out.push_back(piece.remap[v[1]]);
          out.push_back(piece.remap[v[2]]);
        } else {
          Emit(hasAbove, s, v[0], v[1], v[2]);
        }
        continue;
      }
      const int zeros = (sd[0] == 0) + (sd[1] == 0) + (sd[2] == 0);
      if (zeros == 1) {
        // (z, p, q): one corner on the plane, the opposite edge crosses it.
        int k = sd[0] == 0 ? 0 : (sd[1] == 0 ? 1 : 2);
        const uint32_t z = v[k], p = v[(k + 1) % 3], q = v[(k + 2) % 3];
        const VRef cut = Cut(CutEdge(p, q));
        Emit(m_side[p] > 0, s, z, p, cut);
        Emit(m_side[q] > 0, s, z, cut, q);
      } else {
        // (l, a, b): the lone corner on one side, the other two on the other.
        int k = (sd[0] != sd[1] && sd[0] != sd[2]) ? 0 : (sd[1] != sd[0] && sd[1] != sd[2]) ? 1 : 2;
        const uint32_t l = v[k], a = v[(k + 1) % 3], b = v[(k + 2) % 3];
        const VRef ia = Cut(CutEdge(l, a)), ib = Cut(CutEdge(l, b));
        const bool loneUpper = m_side[l] > 0;
        Emit(loneUpper, s, l, ia, ib);
        Emit(!loneUpper, s, ia, a, b);
        Emit(!loneUpper, s, ia, b, ib);
      }
    }
  }

  // Two cut triangles can only enclose nothing when cut points of different edges became one
  // corner (see DropPillows); without such a merge every corner stands for its own edge.
  if (m_merges > 0) {
    DropPillows(m_upper);
    DropPillows(m_lower);
  }
  AddCap(m_upper, true);
  AddCap(m_lower, false);

  // A thin piece may hold no volume a float can show: then it is no cut.
  if (farAbove == 0 || farBelow == 0) {
    const glm::dvec3 origin = m_n * m_d;
    const double upperVolume = PieceVolume(m_upper.mesh, origin);
    const double lowerVolume = PieceVolume(m_lower.mesh, origin);
    const double total = upperVolume + lowerVolume;
    if (!(upperVolume > 1e-9 * std::abs(total)) || !(lowerVolume > 1e-9 * std::abs(total))) return std::nullopt;
  }

  SliceResult result;
  result.upper = std::move(m_upper.mesh);
  result.lower = std::move(m_lower.mesh);
  result.capSubmesh = m_capSubmesh;
  return result;
}

}  // namespace

std::optional<SliceResult> Slice(const Mesh& mesh, const Plane& plane, const SliceOptions& options) {
  const glm::dvec3 normal = plane.normal;
  const double length = glm::length(normal);
  if (!(length > 0.0) || !std::isfinite(length)) return std::nullopt;
  const glm::dvec3 unit = normal / length;
  const double offset = glm::dot(unit, glm::dvec3(plane.point));
  if (!std::isfinite(offset)) return std::nullopt;
  thread_local Slicer slicer;
  return slicer.Run(mesh, unit, offset, options);
}

}  // namespace engine::mesh
