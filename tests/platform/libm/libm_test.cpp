// The trigonometric functions every build links (src/platform/libm/): the process calls them,
// Bullet's own library included, in place of the C library's; they give the results the browser
// build gives, and they are accurate.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {

// Arguments met in the shipped levels' collapses where the desktop's C library answers one bit
// away from the browser's; the expected results are the browser's. Inputs go through a volatile
// so that the compiler cannot fold the calls.
TEST(Libm, TheProcessCallsTheSameFunctionsAsTheBrowserBuild) {
  const struct {
    const char* call;
    std::function<float(float, float)> f;
    float x, y, expected;
  } cases[] = {
      {"sinf", [](float x, float) { return std::sin(x); }, 0x1.03c252p-3f, 0.0f, 0x1.03102ap-3f},
      {"cosf", [](float x, float) { return std::cos(x); }, 0x1.921fbap-1f, 0.0f, 0x1.6a09e4p-1f},
      {"tanf", [](float x, float) { return std::tan(x); }, 0x1.0c1524p-1f, 0.0f, 0x1.279a74p-1f},
      {"acosf", [](float x, float) { return std::acos(x); }, 0x1.f54d7cp-1f, 0.0f, 0x1.a36104p-3f},
      {"atan2f", [](float y, float x) { return std::atan2(y, x); }, -0x1.8f2fdap-2f, 0x1.d77bd8p-1f, -0x1.9a1112p-2f},
      {"cbrtf", [](float x, float) { return std::cbrt(x); }, 0x1.2ac398p-3f, 0.0f, 0x1.0d86fcp-1f},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.call);
    volatile float x = item.x, y = item.y;
    EXPECT_EQ(std::bit_cast<uint32_t>(item.f(x, y)), std::bit_cast<uint32_t>(item.expected)) << item.f(x, y);
  }
  volatile float x = -0x1.2d97c8p-2f;
  float s = 0.0f, c = 0.0f;
  sincosf(x, &s, &c);
  EXPECT_EQ(s, -0x1.294062p-2f);
  EXPECT_EQ(c, 0x1.e9f416p-1f);
}

// Bullet's shared library integrates a turn with the process's sinf and cosf: its prediction of a
// body's next rotation equals the same integration compiled here, at an angle where the C
// library's sinf differs in the last bit.
TEST(Libm, BulletsLibraryTurnsBodiesWithTheSameSine) {
  btSphereShape shape(0.5f);
  btRigidBody body(1.0f, nullptr, &shape, btVector3(0.1f, 0.1f, 0.1f));
  const float half = 0x1.03c252p-3f;  // half the turn of one step
  body.setAngularVelocity(btVector3(0.0f, 0.0f, 2.0f * half));
  btTransform inLibrary, here;
  body.predictIntegratedTransform(1.0f, inLibrary);
  btTransformUtil::integrateTransform(body.getWorldTransform(), body.getLinearVelocity(), body.getAngularVelocity(), 1.0f, here);
  const btQuaternion a = inLibrary.getRotation(), b = here.getRotation();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::bit_cast<uint32_t>(a[i]), std::bit_cast<uint32_t>(b[i]));
  }
  volatile float x = half;
  EXPECT_NEAR(b.z(), std::sin(x) / std::hypot(std::sin(x), std::cos(x)), 1e-7f);
}

// Within one unit in the last place of the long double result, over the ranges the game uses.
TEST(Libm, TheFunctionsAreAccurate) {
  const auto ulps = [](float got, long double exact) {
    const float rounded = static_cast<float>(exact);
    const float step = std::nextafter(rounded, INFINITY) - rounded;
    return static_cast<double>(std::fabs(static_cast<long double>(got) - exact) / step);
  };
  const struct {
    const char* call;
    std::function<float(float)> f;
    std::function<long double(long double)> exact;
    float from, to;
    double bound = 1.0;
  } cases[] = {
      {"sinf", [](float x) { return std::sin(x); }, [](long double x) { return sinl(x); }, -20.0f, 20.0f},
      {"cosf", [](float x) { return std::cos(x); }, [](long double x) { return cosl(x); }, -20.0f, 20.0f},
      {"tanf", [](float x) { return std::tan(x); }, [](long double x) { return tanl(x); }, -1.5f, 1.5f},
      {"acosf", [](float x) { return std::acos(x); }, [](long double x) { return acosl(x); }, -1.0f, 1.0f},
      {"asinf", [](float x) { return std::asin(x); }, [](long double x) { return asinl(x); }, -1.0f, 1.0f},
      {"atan2f(x, 0.7)", [](float x) { return std::atan2(x, 0.7f); }, [](long double x) { return atan2l(x, static_cast<long double>(0.7f)); }, -5.0f, 5.0f,
       2.0},  // musl computes it in float: up to 1.3 units
      {"cbrtf", [](float x) { return std::cbrt(x); }, [](long double x) { return cbrtl(x); }, -8.0f, 8.0f},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.call);
    double worst = 0.0;
    for (int i = 0; i <= 20000; ++i) {
      volatile float x = item.from + (item.to - item.from) * static_cast<float>(i) / 20000.0f;
      worst = std::max(worst, ulps(item.f(x), item.exact(x)));
    }
    EXPECT_LT(worst, item.bound);
  }
  for (double x : {0.3, 1.7, -4.2, 12.5}) {
    volatile double v = x;
    EXPECT_NEAR(std::sin(v), static_cast<double>(sinl(x)), 1e-15);
    EXPECT_NEAR(std::atan2(v, 0.4), static_cast<double>(atan2l(x, 0.4L)), 1e-15);
  }
}

}  // namespace
