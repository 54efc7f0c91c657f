// Fixture of the renderer tests: a runtime with a loaded scene, the portrait screen, default
// render settings and a null renderer, plus builders for cameras, suns and boxes.
#pragma once

#include "platform/input/screen.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/scene/runtime.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace rendertest {

class RenderTest : public ::testing::Test {
 protected:
  // Screen size and render settings are global and outlive a single test. Both are set before the
  // scene loads, and TearDown resets the settings again for whatever test runs next.
  void SetUp() override {
    engine::Screen::SetSize(540, 960);
    engine::RenderSettings::Current() = {};
    runtime.RegisterScene("Test", [](engine::Scene&) {});
    scene = &runtime.LoadScene("Test");
  }
  void TearDown() override { engine::RenderSettings::Current() = {}; }

  engine::Camera* AddCamera(const glm::vec3& position, const glm::vec3& target) {
    engine::Node* node = scene->CreateNode("Camera");
    // The position comes first because LookAt turns the node from where it stands.
    node->SetPosition(position);
    node->LookAt(target);
    return node->AddComponent<engine::Camera>();
  }
  engine::Light* AddSun(const glm::vec3& direction = {0.3f, -1.0f, 0.4f}) {
    engine::Node* node = scene->CreateNode("Sun");
    // The direction must not be zero, which cannot be normalized, nor straight up or down, where
    // it is parallel to the up vector and leaves the sideways axis undefined.
    node->SetRotation(glm::quatLookAtLH(glm::normalize(direction), glm::vec3(0, 1, 0)));
    return node->AddComponent<engine::Light>();
  }
  engine::MeshRenderer* AddRenderer(const glm::vec3& position, std::shared_ptr<engine::Mesh> mesh,
                                    std::shared_ptr<engine::Material> material) {
    engine::Node* node = scene->CreateNode("Piece");
    node->SetPosition(position);
    return node->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
  }
  // Draws one frame and returns the renderer's own plan by reference; copy what must be compared
  // with a later frame.
  const engine::FramePlan& Frame() {
    renderer.RenderFrame(0.0f);
    return renderer.lastPlan();
  }
  static int CountKind(const engine::ViewPlan& view, engine::DrawKind kind) {
    int count = 0;
    for (const auto& draw : view.draws) count += draw.kind == kind ? 1 : 0;
    return count;
  }

  // Members are destroyed in reverse order, so the renderer goes before the runtime. The scene
  // belongs to the runtime and is only borrowed here.
  engine::Runtime runtime;
  engine::Renderer renderer;  // null backend
  engine::Scene* scene = nullptr;
};

}  // namespace rendertest
