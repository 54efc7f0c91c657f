// Settings of a physics world, with the tuned values the game ships as defaults, and Bullet's own
// defaults for comparison (benchmarks, bare-world checks).
#pragma once

#include <glm/glm.hpp>

namespace engine {

struct PhysicsSettings {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  // Solver: fewer iterations than Bullet's 10 keep a collapsing building within a phone's budget;
  // cached friction directions and warm starting keep piles stable with them.
  int solverIterations = 5;
  bool frictionDirectionCaching = true;
  bool warmStarting = true;
  float warmStartingFactor = 0.85f;
  bool splitImpulse = true;
  // Sleeping: a body whose speeds stay under both thresholds for `sleepTime` seconds (its whole
  // island with it) goes to sleep; a settled pile must fall asleep quickly.
  float linearSleepThreshold = 0.25f;   // m/s
  float angularSleepThreshold = 0.35f;  // rad/s
  float sleepTime = 0.6f;               // s
  // Bullet sleeps an island only when every body in it is under the thresholds at the same step;
  // in a pile of hundreds, solver jitter keeps one body or another above them for ever. With this
  // on, speeds are smoothed over about a tenth of a second, and an island goes to sleep when nine
  // in ten of its bodies have been slow for `sleepTime` and the rest only jitter (within three
  // times the thresholds).
  bool settledIslandSleep = true;
  // A body that has rested for `sleepTime` is frozen: asleep and immovable, so that the settled
  // part of a pile stops costing while other bodies still move (Bullet would keep the whole pile
  // awake, as one island). A frozen body thaws when a body touching it moves faster than its
  // linear sleep threshold at the contact, when a kinematic body touching it moves, when a body it
  // touches leaves the world, and when the program wakes or pushes it. Bodies held together by
  // joints (a ragdoll) freeze as one group once all of them have rested, and thaw as one.
  bool freezeRestedBodies = true;
  // Contact points of dynamic bodies hold on to where they touched (friction anchors): friction
  // pulls a point that slid back to its place, so a resting stack that stays awake does not creep
  // (without them a small wall kept awake walks apart by tens of centimetres in ten minutes).
  bool frictionAnchors = true;
  // Box-box pairs that rest against each other carry their contact points along instead of
  // clipping the boxes afresh every step (about a seventh off a standing wall's step). Off: a
  // collapse's course then differs from Bullet's own detector's, and authored levels are tuned
  // with that one.
  bool reuseBoxContacts = false;
  // Threads for the narrow phase, the stepping thread's included (0: the machine's cores, up to
  // 8). Results are the same to the bit for every count.
  int workerThreads = 0;
  // Contacts closer than this are reported to contact handlers (and count as touching).
  float contactOffset = 0.01f;
  // Rounding of convex mesh colliders (the hull is shrunk by it first, so sizes stay true).
  float collisionMargin = 0.02f;
  // Whether queries hit trigger colliders unless a query says otherwise.
  bool queriesHitTriggers = true;
  // "No distance limit" for queries means this far.
  float maxQueryDistance = 5000.0f;

  // Bullet's own defaults (10 iterations, no friction caching or anchors, 0.8 m/s and 1 rad/s for 2 s).
  static PhysicsSettings BulletDefaults() {
    PhysicsSettings s;
    s.solverIterations = 10;
    s.frictionDirectionCaching = false;
    s.linearSleepThreshold = 0.8f;
    s.angularSleepThreshold = 1.0f;
    s.sleepTime = 2.0f;
    s.collisionMargin = 0.04f;
    s.settledIslandSleep = false;
    s.freezeRestedBodies = false;
    s.frictionAnchors = false;
    return s;
  }
};

}  // namespace engine
