#include "platform/mesh/polygon.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::mesh {
namespace {

double Cross(const glm::dvec2& o, const glm::dvec2& a, const glm::dvec2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double SignedArea(const std::vector<glm::dvec2>& points, const std::vector<uint32_t>& loop) {
  double twice = 0.0;
  for (size_t i = 0; i < loop.size(); ++i) {
    const glm::dvec2& a = points[loop[i]];
    const glm::dvec2& b = points[loop[(i + 1) % loop.size()]];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice * 0.5;
}

bool PointInLoop(const std::vector<glm::dvec2>& points, const std::vector<uint32_t>& loop, const glm::dvec2& p) {
  bool inside = false;
  for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
    const glm::dvec2& a = points[loop[i]];
    const glm::dvec2& b = points[loop[j]];
    if ((a.y > p.y) != (b.y > p.y)) {
      const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (p.x < x) inside = !inside;
    }
  }
  return inside;
}

void Fan(const std::vector<uint32_t>& ring, std::vector<uint32_t>& triangles) {
  for (size_t i = 1; i + 1 < ring.size(); ++i) triangles.insert(triangles.end(), {ring[0], ring[i], ring[i + 1]});
}

// Splices `hole` into `outer` through a vertex pair that sees each other.
void BridgeHole(const std::vector<glm::dvec2>& points, std::vector<uint32_t>& outer, const std::vector<uint32_t>& hole) {
  size_t m = 0;
  for (size_t i = 1; i < hole.size(); ++i) {
    if (points[hole[i]].x > points[hole[m]].x) m = i;
  }
  const glm::dvec2 M = points[hole[m]];

  // Closest crossing of the ray from M toward +x with the outline.
  double bestX = std::numeric_limits<double>::infinity();
  size_t bestEdge = outer.size();
  for (size_t i = 0; i < outer.size(); ++i) {
    const glm::dvec2& a = points[outer[i]];
    const glm::dvec2& b = points[outer[(i + 1) % outer.size()]];
    if ((a.y - M.y) * (b.y - M.y) > 0.0 || a.y == b.y) continue;
    const double x = a.x + (M.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x >= M.x && x < bestX) {
      bestX = x;
      bestEdge = i;
    }
  }
  size_t bridge = 0;
  if (bestEdge == outer.size()) {
    // Numerical trouble: fall back to the nearest outline vertex.
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < outer.size(); ++i) {
      const glm::dvec2 d = points[outer[i]] - M;
      if (glm::dot(d, d) < best) {
        best = glm::dot(d, d);
        bridge = i;
      }
    }
  } else {
    const size_t a = bestEdge, b = (bestEdge + 1) % outer.size();
    bridge = points[outer[a]].x > points[outer[b]].x ? a : b;
    const glm::dvec2 I(bestX, M.y);
    const glm::dvec2 P = points[outer[bridge]];
    // A reflex outline vertex inside (M, I, P) would block the view: take the one closest in angle.
    double bestAngle = std::numeric_limits<double>::infinity();
    double bestDistance = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < outer.size(); ++i) {
      if (i == bridge) continue;
      const glm::dvec2& R = points[outer[i]];
      if (R == P) continue;
      const glm::dvec2& prev = points[outer[(i + outer.size() - 1) % outer.size()]];
      const glm::dvec2& next = points[outer[(i + 1) % outer.size()]];
      if (Cross(prev, R, next) > 0.0) continue;  // convex vertices cannot block
      const double d1 = Cross(M, I, R), d2 = Cross(I, P, R), d3 = Cross(P, M, R);
      const bool hasNeg = d1 < 0 || d2 < 0 || d3 < 0, hasPos = d1 > 0 || d2 > 0 || d3 > 0;
      if (hasNeg && hasPos) continue;
      if (R.x < M.x) continue;
      const glm::dvec2 d = R - M;
      const double angle = std::atan2(std::abs(d.y), d.x);
      const double distance = glm::dot(d, d);
      if (angle < bestAngle || (angle == bestAngle && distance < bestDistance)) {
        bestAngle = angle;
        bestDistance = distance;
        bridge = i;
      }
    }
  }
  std::vector<uint32_t> merged;
  merged.reserve(outer.size() + hole.size() + 2);
  merged.insert(merged.end(), outer.begin(), outer.begin() + static_cast<long>(bridge) + 1);
  for (size_t k = 0; k <= hole.size(); ++k) merged.push_back(hole[(m + k) % hole.size()]);
  merged.push_back(outer[bridge]);
  merged.insert(merged.end(), outer.begin() + static_cast<long>(bridge) + 1, outer.end());
  outer.swap(merged);
}

// Ear clipping of one simple ring (possibly with bridge seams). Returns false when it had to
// clip a non-ear to finish.
bool EarClip(const std::vector<glm::dvec2>& points, const std::vector<uint32_t>& ring, std::vector<uint32_t>& triangles) {
  const size_t n = ring.size();
  if (n < 3) return n == 0;
  // Scratch kept between calls: cuts triangulate many small rings.
  thread_local std::vector<size_t> prev, next;
  thread_local std::vector<char> reflex;
  prev.resize(n);
  next.resize(n);
  reflex.resize(n);
  for (size_t i = 0; i < n; ++i) {
    prev[i] = (i + n - 1) % n;
    next[i] = (i + 1) % n;
  }
  auto at = [&](size_t i) -> const glm::dvec2& { return points[ring[i]]; };
  // A corner counts as convex only when it turns by more than float noise (sine above kFlat):
  // corners along a nearly straight run are left for later, so no sliver triangle lies along the
  // run (its edges would all cross a later cutting plane at one point).
  constexpr double kFlat = 1e-6;
  auto convex = [&](size_t i) {
    const glm::dvec2 &a = at(prev[i]), &b = at(i), &c = at(next[i]);
    const double cross = Cross(a, b, c);
    if (cross <= 0.0) return false;
    const glm::dvec2 u = b - a, v = c - b;
    return cross * cross > kFlat * kFlat * glm::dot(u, u) * glm::dot(v, v);
  };
  auto turn = [&](size_t i) {
    const glm::dvec2 &a = at(prev[i]), &b = at(i), &c = at(next[i]);
    const double scale = std::sqrt(glm::dot(b - a, b - a) * glm::dot(c - b, c - b));
    return scale > 0.0 ? Cross(a, b, c) / scale : 0.0;
  };
  // Clearly concave corners: while there are none, no corner can lie inside an ear (flat ones
  // sit on the outline), so ears need no search.
  auto concave = [&](size_t i) {
    const glm::dvec2 &a = at(prev[i]), &b = at(i), &c = at(next[i]);
    const double cross = Cross(a, b, c);
    if (cross >= 0.0) return false;
    const glm::dvec2 u = b - a, v = c - b;
    return cross * cross > kFlat * kFlat * glm::dot(u, u) * glm::dot(v, v);
  };
  thread_local std::vector<char> dent;
  dent.resize(n);
  // The reflex (or flat) corners still in the ring, in no order: only they can lie inside an ear.
  constexpr size_t kOut = std::numeric_limits<size_t>::max();
  thread_local std::vector<size_t> reflexList, reflexSlot;
  reflexList.clear();
  reflexSlot.assign(n, kOut);
  auto setReflex = [&](size_t i, bool now) {
    reflex[i] = now;
    if (now && reflexSlot[i] == kOut) {
      reflexSlot[i] = reflexList.size();
      reflexList.push_back(i);
    } else if (!now && reflexSlot[i] != kOut) {
      const size_t last = reflexList.back();
      reflexList[reflexSlot[i]] = last;
      reflexSlot[last] = reflexSlot[i];
      reflexList.pop_back();
      reflexSlot[i] = kOut;
    }
  };
  size_t concaveCount = 0;
  for (size_t i = 0; i < n; ++i) {
    setReflex(i, !convex(i));
    dent[i] = concave(i);
    concaveCount += dent[i] ? 1 : 0;
  }
  if (reflexList.empty()) {
    // Every corner clearly convex (the cut of a convex piece): clipping from corner 0 on would
    // fan out of the last corner, as every corner stays convex when a neighbour goes.
    for (size_t i = 0; i + 2 < n; ++i) triangles.insert(triangles.end(), {ring[n - 1], ring[i], ring[i + 1]});
    return true;
  }
  auto isEar = [&](size_t i) {
    if (reflex[i]) return false;
    if (reflexList.empty() || concaveCount == 0) return true;
    const size_t p = prev[i], q = next[i];
    const glm::dvec2 &A = at(p), &B = at(i), &C = at(q);
    const glm::dvec2 lo = glm::min(A, glm::min(B, C)), hi = glm::max(A, glm::max(B, C));
    for (size_t j : reflexList) {
      if (j == p || j == q) continue;  // (i itself is convex)
      const glm::dvec2& R = at(j);
      if (R.x < lo.x || R.y < lo.y || R.x > hi.x || R.y > hi.y) continue;  // outside the ear's box
      if (R == A || R == B || R == C) continue;
      if (Cross(A, B, R) >= 0 && Cross(B, C, R) >= 0 && Cross(C, A, R) >= 0) return false;
    }
    return true;
  };
  auto clip = [&](size_t i) {
    const size_t p = prev[i], q = next[i];
    triangles.insert(triangles.end(), {ring[p], ring[i], ring[q]});
    next[p] = q;
    prev[q] = p;
    setReflex(i, false);  // out of the ring
    if (dent[i]) --concaveCount;
    for (size_t k : {p, q}) {
      const bool now = !convex(k);
      if (now != static_cast<bool>(reflex[k])) setReflex(k, now);
      const bool dented = concave(k);
      if (dented != static_cast<bool>(dent[k])) {
        concaveCount = dented ? concaveCount + 1 : concaveCount - 1;
        dent[k] = dented;
      }
    }
    return q;
  };

  bool clean = true;
  size_t remaining = n;
  size_t current = 0;
  size_t sinceLastEar = 0;
  while (remaining > 3) {
    if (isEar(current)) {
      current = clip(current);
      --remaining;
      sinceLastEar = 0;
      continue;
    }
    current = next[current];
    if (++sinceLastEar > remaining) {
      // No clean ear left (degenerate or self-touching ring): clip the most convex corner.
      clean = false;
      size_t best = current;
      double bestTurn = -std::numeric_limits<double>::infinity();
      size_t i = current;
      for (size_t k = 0; k < remaining; ++k, i = next[i]) {
        const double t = turn(i);
        if (t > bestTurn) {
          bestTurn = t;
          best = i;
        }
      }
      current = clip(best);
      --remaining;
      sinceLastEar = 0;
    }
  }
  triangles.insert(triangles.end(), {ring[prev[current]], ring[current], ring[next[current]]});
  return clean;
}

}  // namespace

bool TriangulatePolygon(const std::vector<glm::dvec2>& points, const std::vector<std::vector<uint32_t>>& loops,
                        std::vector<uint32_t>& triangles) {
  bool clean = true;
  struct Ring {
    const std::vector<uint32_t>* ids;
    double area;
  };
  // Scratch kept between calls, as in EarClip.
  thread_local std::vector<Ring> outers, holes;
  thread_local std::vector<std::vector<const std::vector<uint32_t>*>> holesOf;
  thread_local std::vector<uint32_t> ring;
  outers.clear();
  holes.clear();
  for (const auto& loop : loops) {
    if (loop.size() < 3) {
      clean = clean && loop.empty();
      continue;
    }
    const double area = SignedArea(points, loop);
    double extent = 0.0;
    for (uint32_t id : loop) extent = std::max({extent, std::abs(points[id].x), std::abs(points[id].y)});
    if (std::abs(area) <= 1e-14 * std::max(extent * extent, 1e-30)) {
      Fan(loop, triangles);  // no area to speak of; keep the edges paired
      continue;
    }
    (area > 0 ? outers : holes).push_back({&loop, area});
  }
  if (holesOf.size() < outers.size()) holesOf.resize(outers.size());
  for (size_t o = 0; o < outers.size(); ++o) holesOf[o].clear();
  for (const Ring& hole : holes) {
    size_t owner = outers.size();
    for (size_t o = 0; o < outers.size(); ++o) {
      if (!PointInLoop(points, *outers[o].ids, points[hole.ids->front()])) continue;
      if (owner == outers.size() || outers[o].area < outers[owner].area) owner = o;
    }
    if (owner == outers.size()) {
      Fan(*hole.ids, triangles);  // a hole outside every outline: input was not a proper cut
      clean = false;
      continue;
    }
    holesOf[owner].push_back(hole.ids);
  }
  for (size_t o = 0; o < outers.size(); ++o) {
    ring.assign(outers[o].ids->begin(), outers[o].ids->end());
    auto& list = holesOf[o];
    std::sort(list.begin(), list.end(), [&](auto* a, auto* b) {
      double ax = -std::numeric_limits<double>::infinity(), bx = ax;
      for (uint32_t id : *a) ax = std::max(ax, points[id].x);
      for (uint32_t id : *b) bx = std::max(bx, points[id].x);
      return ax > bx;
    });
    for (auto* hole : list) BridgeHole(points, ring, *hole);
    clean = EarClip(points, ring, triangles) && clean;
  }
  return clean;
}

}  // namespace engine::mesh
