// GLSL 3.30 sources of every GPU program (built with gl_program.h): the 3-D backend's and, at the
// end, the canvas's. 3-D vertex attributes: 0 position, 1 normal, 2 colour,
// 3 uv; per instance 4-7 model matrix, 8 colour, 9 emission. Material properties reach the
// shaders as uniforms of the same name ("_Specular", "_IsPositive", ...).
#pragma once

namespace engine::gl {

// Normals go through the inverse transpose of the model matrix, so they stay perpendicular to the
// surface under uneven scale: with scale (2, 1, 1), a normal along (1, 1, 0) turns to (0.5, 1, 0)
// before normalising. The matrix must therefore be invertible. vShadow is taken from a point moved
// 0.03 world units along that normal, which keeps a lit surface from shadowing itself, so vNormal
// has to be computed first; gl_Position uses the unmoved point. iModel fills locations 4 to 7, one
// per column, which is why iColor starts at 8.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmission;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEmission;
out vec2 vUv;
out vec4 vShadow;
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vNormal = normalize(transpose(inverse(mat3(iModel))) * aNormal);
  vWorld = world.xyz;
  vColor = aColor * iColor;
  vEmission = iEmission.rgb;
  vUv = aUv;
  vShadow = uLightViewProjection * vec4(world.xyz + vNormal * 0.03, 1.0);
  gl_Position = uViewProjection * world;
}
)";

// Shared lighting, shadow and fog code of the lit fragment shader.
inline constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vEmission;
in vec2 vUv;
in vec4 vShadow;
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uShadows;
uniform int uSoftShadows;
uniform float uShadowStrength;
uniform float uShadowBias;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float _Specular;
uniform float _Rim;
out vec4 fragColor;

float SunVisibility() {
  if (uShadows == 0) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float depth = p.z - uShadowBias;
  if (uSoftShadows == 0) return texture(uShadowMap, vec3(p.xy, depth));
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel * 1.25, depth));
  return sum / 9.0;
}

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 toLight = -uSunDirection;
  vec3 toEye = normalize(uCameraPosition - vWorld);
  float ndl = dot(n, toLight);
  // Slightly wrapped diffuse keeps the dark sides soft, as casual games like it.
  float diffuse = clamp((ndl + 0.2) / 1.2, 0.0, 1.0);
  float visibility = mix(1.0, SunVisibility(), uShadowStrength);
  if (ndl <= 0.0) visibility = min(visibility, 1.0);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 halfway = normalize(toLight + toEye);
  float highlight = pow(max(dot(n, halfway), 0.0), 40.0) * _Specular * visibility * step(0.0, ndl);
  float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * _Rim;
  vec3 albedo = vColor.rgb;
  vec3 color = albedo * (ambient + uSunColor * diffuse * visibility) + uSunColor * highlight +
               rim * (ambient * 0.6 + uSunColor * 0.4) + vEmission;
  if (uFog != 0) {
    float d = length(vWorld - uCameraPosition);
    float f = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
    color = mix(uFogColor, color, f);
  }
  fragColor = vec4(color, vColor.a);
}
)";

// Reads a subset of kMeshVertex's outputs, matched by name and type. Fog uses the same formula as
// the lit shader, so lit and unlit objects fade alike at the same distance: with uFogRange (10,
// 30), a point 20 away gets f = 0.5, an even mix, and from 30 on only fog colour is left. The 1e-4
// floor keeps the division defined when both ends of the range are equal. Distance is measured
// from the camera position, not as view depth, so turning the camera does not change the fog.
// Alpha is left out of the fog.
inline constexpr const char* kUnlitFragment = R"(#version 330 core
in vec3 vWorld;
in vec4 vColor;
in vec3 vEmission;
uniform vec3 uCameraPosition;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
  vec3 color = vColor.rgb + vEmission;
  if (uFog != 0) {
    float d = length(vWorld - uCameraPosition);
    float f = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
    color = mix(uFogColor, color, f);
  }
  fragColor = vec4(color, vColor.a);
}
)";

// The target line: a dashed glowing band across the quad's v, green or red by "_IsPositive".
// With "_SafePattern" the two states also differ in shape, for players who cannot tell red from
// green: at or below the goal a steady solid band between two white rails; above it a jagged
// zigzag band crossed by dark hatching.
inline constexpr const char* kHeightLineFragment = R"(#version 330 core
in vec3 vWorld;
in vec4 vColor;
in vec2 vUv;
uniform float uTime;
uniform vec4 _PositiveColor;
uniform vec4 _NegativeColor;
uniform float _IsPositive;
uniform float _StripeSpeed;
uniform float _SafePattern;
out vec4 fragColor;
void main() {
  vec4 base = (_IsPositive > 0.5 ? _PositiveColor : _NegativeColor) * vColor;
  float along = vWorld.x + vWorld.z;
  if (_SafePattern > 0.5) {
    if (_IsPositive > 0.5) {
      float across = abs(vUv.y - 0.5) * 2.0;
      float core = 1.0 - smoothstep(0.22, 0.3, across);
      float rail = 1.0 - smoothstep(0.05, 0.1, abs(across - 0.5));
      float glow = pow(1.0 - across, 2.0);
      float alpha = base.a * (core + rail + glow * 0.25);
      fragColor = vec4(mix(base.rgb, vec3(1.0), rail), clamp(alpha, 0.0, 1.0));
    } else {
      float tri = abs(fract(along * 0.8) - 0.5) * 2.0;
      float centre = 0.5 + (tri - 0.5) * 0.55;
      float across = abs(vUv.y - centre) * 2.0;
      float core = 1.0 - smoothstep(0.24, 0.32, across);
      float hatch = step(0.5, fract((along - vUv.y * 0.6) * 3.0));
      float alpha = base.a * (core + pow(max(1.0 - across, 0.0), 2.0) * 0.25);
      fragColor = vec4(mix(base.rgb, base.rgb * 0.35, core * hatch), clamp(alpha, 0.0, 1.0));
    }
    return;
  }
  float across = abs(vUv.y - 0.5) * 2.0;
  float core = 1.0 - smoothstep(0.28, 0.42, across);
  float glow = pow(1.0 - across, 2.0);
  float phase = fract(along * 0.9 - uTime * _StripeSpeed);
  float dash = smoothstep(0.0, 0.06, phase) * (1.0 - smoothstep(0.56, 0.62, phase));
  float alpha = base.a * (core * mix(0.45, 1.0, dash) + glow * 0.35);
  fragColor = vec4(mix(base.rgb, vec3(1.0), core * dash * 0.35), clamp(alpha, 0.0, 1.0));
}
)";

// Keeps the attribute locations of kMeshVertex for position and model matrix, so the same vertex
// layout can feed both. SunVisibility in the lit shader compares its depth with the depth drawn
// here, so both passes must be given the same uLightViewProjection. The 0.03 shift along the
// normal is applied only where the shadow is received, not here.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 iModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * iModel * vec4(aPosition, 1.0); }
)";

// Nothing to compute: the rasteriser writes depth from gl_Position by itself, and with no output
// declared, the pass needs no colour target.
inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// Makes one triangle that covers the screen from gl_VertexID alone, so it is drawn as three
// vertices with no attributes. Ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3); the parts
// outside -1 to 1 are clipped, and there is no diagonal seam as with two triangles. With z and w
// both 1 the sky lies exactly at depth 1, so a depth test against a buffer cleared to 1 must
// accept equal values.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Turns the pixel back into a world-space ray: the point on the far plane is unprojected, divided
// by w and taken relative to the camera. The height of the unit ray picks the gradient; with
// uExponent 0.5, dir.y = 0.25 is halfway from horizon to top. Splitting at the horizon keeps pow
// from getting a negative base, and the 0.01 floor keeps the exponent positive, since pow(0, 0) is
// undefined in GLSL. uSunDirection is the way light travels, hence the minus, and must be unit
// length. Power 12 gives a wide halo, power 400 a tight core.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uSunGlow;
out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
  vec3 color;
  if (dir.y >= 0.0) color = mix(uHorizon, uTop, pow(dir.y, max(uExponent, 0.01)));
  else color = mix(uHorizon, uBottom, pow(-dir.y, 0.5));
  float sun = max(dot(dir, -uSunDirection), 0.0);
  color += uSunColor * uSunGlow * (pow(sun, 12.0) * 0.5 + pow(sun, 400.0) * 1.5);
  fragColor = vec4(color, 1.0);
}
)";

// Camera-facing particles: per instance position + size, colour, rotation + sprite cell.
inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 iPositionSize;
layout(location = 1) in vec4 iColor;
layout(location = 2) in vec4 iRotation;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform float uSpriteCount;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1) - 0.5;
  float c = cos(iRotation.x), s = sin(iRotation.x);
  vec2 r = vec2(c * corner.x - s * corner.y, s * corner.x + c * corner.y);
  vec3 world = iPositionSize.xyz + (uCameraRight * r.x + uCameraUp * r.y) * iPositionSize.w;
  vUv = vec2((iRotation.y + corner.x + 0.5) / uSpriteCount, corner.y + 0.5);
  vColor = iColor;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The two branches hand over different kinds of colour, so the blend state has to suit uAdditive.
// In additive mode alpha is already multiplied into rgb and then written as 0: colour 0.8 at alpha
// 0.5 comes out as 0.4, ready to be added as it is, with nothing added to the target's alpha.
// Otherwise the colour keeps straight alpha, and the blend has to do the multiplying.
inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uSprites;
uniform int uAdditive;
out vec4 fragColor;
void main() {
  vec4 t = texture(uSprites, vUv) * vColor;
  if (uAdditive != 0) fragColor = vec4(t.rgb * t.a, 0.0);
  else fragColor = t;
}
)";

// Each instance is one glyph quad, with corners taken from gl_VertexID: ids 0 to 3 give (0, 0),
// (1, 0), (0, 1) and (1, 1), the order of a triangle strip. iOrigin is the corner at (0, 0), and
// the two axes are whole edge vectors in world space, so size, rotation and slant are all held in
// them. iUv stores two opposite corners, not a corner and a size: id 1 reads (iUv.x, iUv.y) with x
// replaced by iUv.z. Of iParams only x is read.
inline constexpr const char* kGlyphVertex = R"(#version 330 core
layout(location = 0) in vec4 iOrigin;
layout(location = 1) in vec4 iAxisX;
layout(location = 2) in vec4 iAxisY;
layout(location = 3) in vec4 iUv;
layout(location = 4) in vec4 iColor;
layout(location = 5) in vec4 iOutline;
layout(location = 6) in vec4 iParams;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out float vOutlineWidth;
void main() {
  vec2 c = vec2(gl_VertexID & 1, gl_VertexID >> 1);
  vec3 world = iOrigin.xyz + iAxisX.xyz * c.x + iAxisY.xyz * c.y;
  vUv = mix(iUv.xy, iUv.zw, c);
  vColor = iColor;
  vOutline = iOutline;
  vOutlineWidth = iParams.x;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The glyph's edge lies where the stored distance is 0.5, with higher values inside. The smoothing
// width follows fwidth, so edges stay about a pixel soft at any text size; its floor keeps the two
// smoothstep limits apart, as equal limits are undefined. Outline width moves a second edge
// outwards: width 0.6 puts it at 0.23, so a distance of 0.3 shows outline but no fill. The outline
// takes its own alpha and not that of vColor, so fading text means fading both. Discarding nearly
// clear pixels keeps the quad's empty parts from writing depth.
inline constexpr const char* kGlyphFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in float vOutlineWidth;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  float d = texture(uAtlas, vUv).a;  // glyph atlas pages: white, the distance in alpha
  float w = max(fwidth(d) * 0.7, 1e-3);
  float fill = smoothstep(0.5 - w, 0.5 + w, d);
  float edge = 0.5 - vOutlineWidth * 0.45;
  float outline = smoothstep(edge - w, edge + w, d) * vOutline.a;
  vec4 color = mix(vec4(vOutline.rgb, outline), vColor, fill);
  if (color.a < 0.01) discard;
  fragColor = color;
}
)";

// The interface canvas: screen-space vertices (see canvas/ui_vertex.h); texture times vertex colour,
// signed-distance rounded rectangles with an outline band and soft shadows (ShapeKind in
// uv3.w), then the colour adjustment of the tangent (hue shift in turns, saturation and value
// factors, grey-scale amount).
inline constexpr const char* kCanvasVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv0;
layout(location = 3) in vec2 aUv1;
layout(location = 4) in vec3 aNormal;
layout(location = 5) in vec4 aTangent;
layout(location = 6) in vec4 aUv2;
layout(location = 7) in vec4 aUv3;
uniform vec2 uScreen;
out vec4 vColor;
out vec2 vUv0;
out vec2 vUv1;
out vec3 vNormal;
out vec4 vTangent;
out vec4 vUv2;
out vec4 vUv3;
void main() {
  gl_Position = vec4(aPosition.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
  vColor = aColor;
  vUv0 = aUv0;
  vUv1 = aUv1;
  vNormal = aNormal;
  vTangent = aTangent;
  vUv2 = aUv2;
  vUv3 = aUv3;
}
)";

// RoundedBox is negative inside the shape and 0 on its edge, so kind 1 has coverage 0.5 at the
// edge and 1 half an aa step inside. Its outline band lies within the shape, from the edge inwards
// by vUv3.y. The normal carries the outline colour and vUv1.x its alpha; vUv1.y above 0.5 skips
// the texture. The kind is rounded because it arrives as an interpolated float. In the tangent, x
// is grey, y hue, z saturation and w value: neutral is (0, 0, 1, 1), which skips the HSV round
// trip, while all zeros would turn the pixel black.
inline constexpr const char* kCanvasFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUv0;
in vec2 vUv1;
in vec3 vNormal;
in vec4 vTangent;
in vec4 vUv2;
in vec4 vUv3;
uniform sampler2D uTexture;
out vec4 fragColor;

float RoundedBox(vec2 p, vec2 halfSize, float radius) {
  vec2 q = abs(p) - halfSize + radius;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}
vec3 RgbToHsv(vec3 c) {
  vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
  vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
  vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
  float d = q.x - min(q.w, q.y);
  float e = 1.0e-10;
  return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}
vec3 HsvToRgb(vec3 c) {
  vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
  vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
  return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}

void main() {
  vec4 texel = vUv1.y > 0.5 ? vec4(1.0) : texture(uTexture, vUv0);
  vec4 color = vColor * texel;
  int kind = int(vUv3.w + 0.5);
  if (kind == 1) {
    float d = RoundedBox(vUv2.xy, vUv2.zw, vUv3.x);
    float aa = max(fwidth(d), 1.0e-4);
    float coverage = clamp(0.5 - d / aa, 0.0, 1.0);
    if (vUv3.y > 0.0) {
      float band = clamp(0.5 + (d + vUv3.y) / aa, 0.0, 1.0);
      vec4 outline = vec4(vNormal, vUv1.x * vColor.a);
      color = mix(color, outline, band);
    }
    color.a *= coverage;
  } else if (kind == 2) {
    float d = RoundedBox(vUv2.xy, vUv2.zw, vUv3.x);
    float soft = max(vUv3.z, 1.0e-3);
    color.a *= 1.0 - smoothstep(-soft, soft, d);
  } else if (vUv3.y > 0.0 && vUv1.y < 0.5) {
    // Sprite outline: the outline colour where the picture is transparent but opaque within
    // the outline width (in screen pixels) around it.
    vec2 step = fwidth(vUv0) * vUv3.y;
    float near = 0.0;
    for (int i = 0; i < 8; ++i) {
      float angle = float(i) * 0.7853982;
      near = max(near, texture(uTexture, vUv0 + step * vec2(cos(angle), sin(angle))).a);
    }
    vec4 outline = vec4(vNormal, vUv1.x * near * vColor.a);
    color = vec4(mix(outline.rgb, color.rgb, color.a), color.a + outline.a * (1.0 - color.a));
  }
  vec4 adjust = vTangent;
  if (abs(adjust.x) + abs(adjust.y) + abs(adjust.z - 1.0) + abs(adjust.w - 1.0) > 1.0e-4) {
    vec3 hsv = RgbToHsv(color.rgb);
    hsv.x = fract(hsv.x + adjust.y);
    hsv.y = clamp(hsv.y * adjust.z, 0.0, 1.0);
    hsv.z = hsv.z * adjust.w;
    vec3 rgb = HsvToRgb(hsv);
    float grey = dot(rgb, vec3(0.299, 0.587, 0.114));
    color.rgb = mix(rgb, vec3(grey), clamp(adjust.x, 0.0, 1.0));
  }
  fragColor = color;
}
)";

}  // namespace engine::gl
