#include "app/script/bomb_aim.h"

#include "app/script/ui_probe.h"
#include "gameplay/bombs/player_controller.h"
#include "gameplay/building/building_element.h"
#include "platform/input/screen.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/scene/node.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Tolvek {
namespace {

// Rings of touches tried around the wanted spot, in pixels of a 1080-wide interface (scaled to
// the window), and how many touches each ring holds.
constexpr float kRings[] = {0.0f, 6.0f, 12.0f, 24.0f, 40.0f, 60.0f, 90.0f, 130.0f, 180.0f, 250.0f};
constexpr int kRingTouches = 12;
constexpr int kRefineSteps = 16;
// How far (reference pixels) a touch may be from the wanted spot.
constexpr float kFingerPixels = 2.0f;

bool OnScreen(glm::vec2 point) {
  return point.x >= 1.0f && point.y >= 1.0f && point.x <= static_cast<float>(engine::Screen::width()) - 1.0f &&
         point.y <= static_cast<float>(engine::Screen::height()) - 1.0f;
}

}  // namespace

AimProbe ProbeTouch(glm::vec2 touch, const PlayerController& controller, const engine::Camera& camera,
                    engine::PhysicsWorld& world) {
  AimProbe probe;
  const engine::Ray ray = camera.ScreenPointToRay(touch + glm::vec2(0.0f, controller.m_castOffset));
  const auto hit = world.SphereCast(ray.origin, controller.m_castRadius, ray.direction, engine::PhysicsWorld::kInfinity,
                                    controller.m_levelElementLayer, engine::QueryTriggerInteraction::Collide);
  if (!hit) return probe;
  probe.object = hit->rigidbody ? &hit->rigidbody->node() : hit->node();
  probe.point = hit->point;
  return probe;
}

float SnappedHeight(const engine::Node& piece, const glm::vec3& worldPoint) {
  float y = piece.InverseTransformPoint(worldPoint).y;
  if (const auto* element = piece.GetComponent<BuildingElement>()) {
    const glm::vec2 band = element->minMaxBombPosLimit;
    y = std::clamp(y, std::min(band.x, band.y), std::max(band.x, band.y));
  }
  return y;
}

AimResult AimAtPiece(engine::Node& piece, float height, const PlayerController& controller,
                     const engine::Camera& camera, engine::PhysicsWorld& world, float tolerance) {
  AimResult result;
  // The height the bomb ends at when it is placed directly there: the band clamps it as well.
  float wanted = height;
  if (const auto* element = piece.GetComponent<BuildingElement>()) {
    const glm::vec2 band = element->minMaxBombPosLimit;
    wanted = std::clamp(height, std::min(band.x, band.y), std::max(band.x, band.y));
  }
  const glm::vec3 spot = camera.WorldToScreenPoint(piece.TransformPoint({0.0f, wanted, 0.0f}));
  if (spot.z <= 0.0f) {
    result.error = "the spot is behind the camera";
    return result;
  }
  const glm::vec2 start = glm::vec2(spot) - glm::vec2(0.0f, controller.m_castOffset);
  const float scale = InterfaceScale();
  // A finger is not finer than a couple of pixels: a height that far up or down the piece's
  // axis on the screen is as good as the wanted one.
  const glm::vec3 unitUp = camera.WorldToScreenPoint(piece.TransformPoint({0.0f, wanted + 1.0f, 0.0f}));
  const float pixelsPerUnit = glm::length(glm::vec2(unitUp) - glm::vec2(spot));
  if (pixelsPerUnit > 1e-3f) tolerance = std::max(tolerance, kFingerPixels * scale / pixelsPerUnit);

  bool reached = false;
  float bestError = std::numeric_limits<float>::max();
  auto usable = [&](glm::vec2 touch) { return OnScreen(touch) && !IsOverVisibleInterface(touch); };
  auto heightAt = [&](glm::vec2 touch, float& out) {
    const AimProbe probe = ProbeTouch(touch, controller, camera, world);
    if (probe.object != &piece) return false;
    out = SnappedHeight(piece, probe.point);
    return true;
  };

  for (float ring : kRings) {
    const int count = ring == 0.0f ? 1 : kRingTouches;
    for (int k = 0; k < count; ++k) {
      const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(count);
      glm::vec2 touch = start + ring * scale * glm::vec2(std::cos(angle), std::sin(angle));
      float y = 0.0f;
      if (!usable(touch) || !heightAt(touch, y)) continue;
      reached = true;
      // Slide the touch along the screen's vertical until the snapped height is the wanted one.
      for (int step = 0; step < kRefineSteps; ++step) {
        const float error = y - wanted;
        if (std::abs(error) < bestError) {
          bestError = std::abs(error);
          result.touch = touch;
          result.height = y;
        }
        if (std::abs(error) <= tolerance) {
          result.found = true;
          return result;
        }
        float probeHeight = 0.0f;
        float delta = 1.0f;
        if (!heightAt(touch + glm::vec2(0.0f, delta), probeHeight)) {
          delta = -1.0f;
          if (!heightAt(touch + glm::vec2(0.0f, delta), probeHeight)) break;
        }
        const float slope = (probeHeight - y) / delta;
        if (std::abs(slope) < 1e-6f) break;  // clamped by the band, or a flat face: no change here
        float move = std::clamp(-error / slope, -64.0f * scale, 64.0f * scale);
        // A step that lands on something else is halved: the spot may lie just beside it.
        bool moved = false;
        for (int halving = 0; halving < 5 && !moved; ++halving, move *= 0.5f) {
          const glm::vec2 next = touch + glm::vec2(0.0f, move);
          float nextHeight = 0.0f;
          if (usable(next) && heightAt(next, nextHeight)) {
            touch = next;
            y = nextHeight;
            moved = true;
          }
        }
        if (!moved) break;
      }
    }
  }
  if (!reached) {
    result.error = fmt::format("no touch reaches piece \"{}\" from this view (other pieces or the interface are in front)",
                               piece.name());
  } else {
    result.error = fmt::format("the nearest touch puts the bomb at height {:.3f} on \"{}\", wanted {:.3f}", result.height,
                               piece.name(), wanted);
  }
  return result;
}

}  // namespace Tolvek
