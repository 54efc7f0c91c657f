// What the canvas renderer puts on screen: graphics drawn through the GL canvas program into a
// hidden window of SDL's offscreen driver (software GL), read back pixel by pixel. Skipped where
// no GL 3.3 context can be made.
#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/gl_canvas_renderer.h"
#include "platform/canvas/ui_builder.h"
#include "platform/render/gl/gl_api.h"
#include "platform/scene/runtime.h"
#include "platform/window/window_driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using engine::ui::AddImage;
using engine::ui::CreateStretchedNode;

constexpr int kSize = 64;

class CanvasBlendTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    // The GL driver keeps allocations past its context's end that are not ours.
    __lsan_disable();
#endif
    // The test runner picks the dummy video driver; the offscreen one has GL contexts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::WindowSettings settings;
    settings.width = kSize;
    settings.height = kSize;
    settings.highDpi = false;
    settings.resizable = false;
    settings.msaaSamples = 0;
    window = std::make_unique<engine::WindowDriver>(settings);
    std::string error;
    if (!window->Open(&error)) GTEST_SKIP() << "no GL context here: " << error;
    if (!renderer.Initialise()) GTEST_SKIP() << "the canvas program does not build here";
    root = engine::ui::CreateCanvasNode(scene, "Canvas");
    canvas = root->GetComponent<engine::ui::Canvas>();
    canvas->scaleMode = engine::ui::ScaleMode::ConstantPixelSize;
    canvas->screenSizeOverride = {kSize, kSize};
  }
  void TearDown() override {
    if (window && window->isOpen()) renderer.Release();
    window.reset();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }

  // Clears to `background`, draws the canvas over it and reads the centre pixel (0..255).
  glm::vec4 Render(const glm::vec3& background) {
    canvas->ForceUpdate();
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.Draw(canvas->drawList(), kSize, kSize);
    unsigned char pixel[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
  }
  // Straight-alpha "over", in 0..255.
  static glm::vec3 Over(const glm::vec4& color, float alpha, const glm::vec3& background) {
    return (glm::vec3(color) * alpha + background * (1.0f - alpha)) * 255.0f;
  }

  std::unique_ptr<engine::WindowDriver> window;
  engine::ui::CanvasRenderer renderer;
  engine::Runtime runtime;
  engine::Scene& scene = runtime.LoadEmptyScene("BlendTest");
  engine::Node* root = nullptr;
  engine::ui::Canvas* canvas = nullptr;
};

void ExpectNear(const glm::vec4& actual, const glm::vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
}

TEST_F(CanvasBlendTest, ATranslucentColourIsBlendedOverWhatIsBehindItOnce) {
  struct Case {
    const char* what;
    glm::vec4 color;
    float radius;
    float groupAlpha;  // of a canvas group above the image (1: none)
    glm::vec3 background;
  };
  const Case cases[] = {
      {"a dark dimming backdrop over a light scene", {0.04f, 0.06f, 0.19f, 0.72f}, 0.0f, 1.0f, {0.6f, 0.93f, 0.47f}},
      {"a nearly opaque backdrop over white", {0.04f, 0.06f, 0.19f, 0.97f}, 0.0f, 1.0f, {1.0f, 1.0f, 1.0f}},
      {"half a light colour over black", {1.0f, 0.5f, 0.25f, 0.5f}, 0.0f, 1.0f, {0.0f, 0.0f, 0.0f}},
      {"a rounded plate inside its corners", {0.04f, 0.06f, 0.19f, 0.72f}, 16.0f, 1.0f, {0.6f, 0.93f, 0.47f}},
      {"a group half faded multiplies the alpha once", {0.04f, 0.06f, 0.19f, 0.8f}, 0.0f, 0.5f, {1.0f, 1.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Node* popup = CreateStretchedNode(*root, "Popup");
    if (c.groupAlpha < 1.0f) popup->AddComponent<engine::ui::CanvasGroup>()->SetAlpha(c.groupAlpha);
    AddImage(*CreateStretchedNode(*popup, "Backdrop"), c.color, c.radius);
    const glm::vec4 pixel = Render(c.background);
    ExpectNear(pixel, Over(c.color, c.color.a * c.groupAlpha, c.background), 2.0f);
    // The window stays opaque: a composited desktop or a page would otherwise show through.
    EXPECT_EQ(pixel.a, 255.0f);
    popup->SetActive(false);
  }
}

}  // namespace
