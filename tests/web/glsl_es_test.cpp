// The WebGL 2 shaders are the desktop's, turned into GLSL ES 3.00 by one rule: the version line
// and default precisions; the body is unchanged.
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gl_shaders.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// Checks the conversion of desktop shader text to GLSL ES on the real sources and on text it must
// not touch. Each listed shader has to gain the ES version line and the float and shadow sampler
// precisions, and still end with its original body.
TEST(GlslEs300, EveryShaderGetsTheEsVersionAndPrecisionsAndKeepsItsBody) {
  const char* sources[] = {engine::gl::kMeshVertex,     engine::gl::kLitFragment,   engine::gl::kUnlitFragment,
                           engine::gl::kHeightLineFragment, engine::gl::kShadowVertex, engine::gl::kShadowFragment,
                           engine::gl::kSkyVertex,      engine::gl::kSkyFragment,   engine::gl::kParticleVertex,
                           engine::gl::kParticleFragment, engine::gl::kGlyphVertex, engine::gl::kGlyphFragment,
                           engine::gl::kCanvasVertex,   engine::gl::kCanvasFragment};
  for (const char* source : sources) {
    const std::string desktop = source;
    const std::string es = engine::gl::ToGlslEs300(desktop);
    ASSERT_TRUE(es.starts_with("#version 300 es\n")) << desktop.substr(0, 40);
    EXPECT_NE(es.find("precision highp float;"), std::string::npos);
    EXPECT_NE(es.find("precision highp sampler2DShadow;"), std::string::npos);
    // The body is everything after the first newline, so each source must have its version line
    // first, with nothing before it.
    const std::string body = desktop.substr(desktop.find('\n') + 1);
    EXPECT_TRUE(std::string_view(es).ends_with(body));
    EXPECT_EQ(es.find("#version 330"), std::string::npos);
  }
}

// The second input is already ES text, so converting a shader twice gives the same result as
// converting it once.
TEST(GlslEs300, ASourceWithoutTheDesktopVersionLineIsLeftAlone) {
  EXPECT_EQ(engine::gl::ToGlslEs300("void main() {}\n"), "void main() {}\n");
  EXPECT_EQ(engine::gl::ToGlslEs300("#version 300 es\nvoid main() {}\n"), "#version 300 es\nvoid main() {}\n");
}

}  // namespace
