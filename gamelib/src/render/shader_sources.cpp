/*
 * Holds the GLSL text that the pass programs are joined from. The vertex mains that draw models
 * call MorphedAndSkinned, which both model input pieces define with the same signature, so one
 * main works whether the vertices are skinned in the shader or beforehand. They finish with
 * ToTargetDepth, which adapts depth to the context. Varyings link the stages by name and type, and
 * the C++ side sets uniforms by location, so a change to either has to be carried through to its
 * counterpart.
 */
#include "render/shader_sources.h"

namespace gamelib {

// GLSL accepts nothing but white space and comments ahead of #version, so this piece has to be
// first, even before other defines. The newline matters as well: a directive runs to the end of
// its line, and kRotationBlendsDefine, which does not begin with a newline of its own, would
// otherwise be swallowed into it.
const char* const kGlslVersion = "#version 330 core\n";
// Must precede kSkinningGlsl, whose #ifdef tests it; without it deform codes 1 and 2 fall through
// to SkinLinear. The difference shows at large twists: with two bones at weight 0.5, one turned
// 180 degrees about z, the averaged matrix is diag(0, 0, 1) and flattens the mesh onto the axis,
// while blended quaternions give a 90 degree turn. Since q and -q are the same rotation, the
// blends flip signs to agree before summing, or the weights would cancel. A sum too short to
// normalise falls back to the first bone's rotation.
const char* const kRotationBlendsDefine = "#define ROTATION_BLENDS 1\n";

// Bone matrices come from a buffer texture, four texels (columns) per bone; the last bone is an
// identity for vertices no bone moves. Deform codes: 0 linear blend of up to four bones, 1 SDEF,
// 2 dual quaternions; the last two only with ROTATION_BLENDS defined, since a software renderer
// pays for code that no vertex takes. Morph deltas are fetched by the vertex's slot (-1: no
// morph touches it).
const char* const kSkinningGlsl = R"(
layout(location = ATTRIBUTE_POSITION) in vec3 inPosition;
layout(location = ATTRIBUTE_NORMAL) in vec3 inNormal;
layout(location = ATTRIBUTE_UV) in vec2 inUv;
layout(location = ATTRIBUTE_ADDITIONAL_UV) in vec4 inAdditionalUv;
layout(location = ATTRIBUTE_BONES) in ivec4 inBones;
layout(location = ATTRIBUTE_WEIGHTS) in vec4 inWeights;
layout(location = ATTRIBUTE_DEFORM_AND_SLOT) in ivec2 inDeformAndSlot;
layout(location = ATTRIBUTE_SDEF_C) in vec3 inSdefC;
layout(location = ATTRIBUTE_SDEF_CR0) in vec3 inSdefCR0;
layout(location = ATTRIBUTE_SDEF_CR1) in vec3 inSdefCR1;
layout(location = ATTRIBUTE_EDGE_SCALE) in float inEdgeScale;
uniform samplerBuffer uBones;
uniform samplerBuffer uPositionDeltas;
uniform samplerBuffer uUvDeltas;
uniform samplerBuffer uAdditionalUvDeltas;
uniform int uAdditionalUvStride;
uniform bool uMorphs;
mat4 BoneMatrix(int bone) {
  int t = bone * 4;
  return mat4(texelFetch(uBones, t), texelFetch(uBones, t + 1), texelFetch(uBones, t + 2),
              texelFetch(uBones, t + 3));
}
void SkinLinear(vec3 p, vec3 n, out vec3 skinnedP, out vec3 skinnedN) {
  mat4 m = inWeights.x * BoneMatrix(inBones.x);
  if (inWeights.y != 0.0) m += inWeights.y * BoneMatrix(inBones.y);
  if (inWeights.z != 0.0) m += inWeights.z * BoneMatrix(inBones.z);
  if (inWeights.w != 0.0) m += inWeights.w * BoneMatrix(inBones.w);
  skinnedP = (m * vec4(p, 1.0)).xyz;
  skinnedN = mat3(m) * n;
}
#ifdef ROTATION_BLENDS
vec4 QuatFromRotation(mat3 m) {
  float trace = m[0][0] + m[1][1] + m[2][2];
  if (trace > 0.0) {
    float s = 2.0 * sqrt(trace + 1.0);
    return vec4(m[1][2] - m[2][1], m[2][0] - m[0][2], m[0][1] - m[1][0], 0.25 * s * s) / s;
  }
  if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    float s = 2.0 * sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]);
    return vec4(0.25 * s * s, m[1][0] + m[0][1], m[2][0] + m[0][2], m[1][2] - m[2][1]) / s;
  }
  if (m[1][1] > m[2][2]) {
    float s = 2.0 * sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]);
    return vec4(m[1][0] + m[0][1], 0.25 * s * s, m[2][1] + m[1][2], m[2][0] - m[0][2]) / s;
  }
  float s = 2.0 * sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]);
  return vec4(m[2][0] + m[0][2], m[2][1] + m[1][2], 0.25 * s * s, m[0][1] - m[1][0]) / s;
}
vec3 QuatRotate(vec4 q, vec3 v) {
  return v + 2.0 * cross(q.xyz, cross(q.xyz, v) + q.w * v);
}
void SkinSdef(vec3 p, vec3 n, out vec3 skinnedP, out vec3 skinnedN) {
  mat4 a = BoneMatrix(inBones.x);
  mat4 b = BoneMatrix(inBones.y);
  vec4 qa = QuatFromRotation(mat3(a));
  vec4 qb = QuatFromRotation(mat3(b));
  if (dot(qa, qb) < 0.0) qb = -qb;
  vec4 q = inWeights.x * qa + inWeights.y * qb;
  q = dot(q, q) > 1e-12 ? normalize(q) : qa;
  skinnedP = QuatRotate(q, p - inSdefC) + inWeights.x * (a * vec4(inSdefCR0, 1.0)).xyz +
             inWeights.y * (b * vec4(inSdefCR1, 1.0)).xyz;
  skinnedN = QuatRotate(q, n);
}
void AddDualQuat(int bone, float weight, vec4 pivot, inout vec4 real, inout vec4 dual) {
  mat4 m = BoneMatrix(bone);
  vec4 r = QuatFromRotation(mat3(m));
  vec3 t = m[3].xyz;
  vec4 d = 0.5 * vec4(r.w * t + cross(t, r.xyz), -dot(t, r.xyz));
  float w = dot(r, pivot) < 0.0 ? -weight : weight;
  real += w * r;
  dual += w * d;
}
void SkinDualQuat(vec3 p, vec3 n, out vec3 skinnedP, out vec3 skinnedN) {
  vec4 pivot = QuatFromRotation(mat3(BoneMatrix(inBones.x)));
  vec4 real = vec4(0.0);
  vec4 dual = vec4(0.0);
  AddDualQuat(inBones.x, inWeights.x, pivot, real, dual);
  if (inWeights.y != 0.0) AddDualQuat(inBones.y, inWeights.y, pivot, real, dual);
  if (inWeights.z != 0.0) AddDualQuat(inBones.z, inWeights.z, pivot, real, dual);
  if (inWeights.w != 0.0) AddDualQuat(inBones.w, inWeights.w, pivot, real, dual);
  float len = length(real);
  if (len < 1e-6) { real = pivot; dual = vec4(0.0); len = 1.0; }
  real /= len;
  dual /= len;
  vec3 t = 2.0 * (real.w * dual.xyz - dual.w * real.xyz + cross(real.xyz, dual.xyz));
  skinnedP = QuatRotate(real, p) + t;
  skinnedN = QuatRotate(real, n);
}
#endif
void MorphedAndSkinned(out vec3 p, out vec3 n, out vec2 uv, out vec4 additionalUv) {
  vec3 restP = inPosition;
  uv = inUv;
  additionalUv = inAdditionalUv;
  int slot = inDeformAndSlot.y;
  if (uMorphs && slot >= 0) {
    restP += texelFetch(uPositionDeltas, slot).xyz;
    uv += texelFetch(uUvDeltas, slot).xy;
    if (uAdditionalUvStride > 0)
      additionalUv += texelFetch(uAdditionalUvDeltas, slot * uAdditionalUvStride);
  }
  int deform = inDeformAndSlot.x;
#ifdef ROTATION_BLENDS
  if (deform == 1) SkinSdef(restP, inNormal, p, n);
  else if (deform == 2) SkinDualQuat(restP, inNormal, p, n);
  else
#endif
  SkinLinear(restP, inNormal, p, n);
}
)";

// The same inputs for passes that read a model skinned once this frame (SkinnedGpuVertex, written
// by render/skinned_vertices, which follows kSkinningGlsl term for term) instead of skinning it
// themselves.
const char* const kSkinnedInputGlsl = R"(
layout(location = ATTRIBUTE_POSITION) in vec3 inPosition;
layout(location = ATTRIBUTE_NORMAL) in vec3 inNormal;
layout(location = ATTRIBUTE_UV) in vec2 inUv;
layout(location = ATTRIBUTE_ADDITIONAL_UV) in vec2 inSubUv;
layout(location = ATTRIBUTE_EDGE_SCALE) in float inEdgeScale;
void MorphedAndSkinned(out vec3 p, out vec3 n, out vec2 uv, out vec4 additionalUv) {
  p = inPosition;
  n = inNormal;
  uv = inUv;
  additionalUv = vec4(inSubUv, 0.0, 0.0);
}
)";

// Expects clip depth from 0 to w, as the projection gives it. Where the context cannot clip to
// that range, z is stretched to -w .. w: with w = 2, z = 0, 1 and 2 become -2, 0 and 2. Under the
// default depth range the stored depth then equals the original z / w, so both conventions agree
// on which surface is nearer. The formula uses clip.w, so it belongs before the perspective
// divide, and applying it twice would push near geometry out of the clip volume.
const char* const kClipGlsl = R"(
uniform bool uDepthToMinusOneOne;
vec4 ToTargetDepth(vec4 clip) {
  if (uDepthToMinusOneOne) clip.z = 2.0 * clip.z - clip.w;
  return clip;
}
)";

// A material after morphs, one std140 block per material.
const char* const kMaterialGlsl = R"(
layout(std140) uniform MaterialBlock {
  vec4 diffuse;
  vec4 specularAndPower;
  vec4 ambient;
  vec4 edgeColor;
  vec4 textureMul;
  vec4 textureAdd;
  vec4 sphereMul;
  vec4 sphereAdd;
  vec4 toonMul;
  vec4 toonAdd;
  vec4 edgeSize;
  ivec4 modes;
} material;
)";

const char* const kModelVertexMain = R"(
uniform mat4 uModelView;
uniform mat4 uProjection;
uniform mat4 uShadowFromModel;     // model space to shadow-map texture space
uniform float uShadowNormalOffset;  // model units along the normal, against self-shadow acne
out vec3 vViewPosition;
out vec3 vViewNormal;
out vec2 vUv;
out vec2 vSubUv;
out vec3 vShadowCoord;
void main() {
  vec3 p, n;
  vec4 additionalUv;
  MorphedAndSkinned(p, n, vUv, additionalUv);
  vSubUv = additionalUv.xy;
  vec4 viewPosition = uModelView * vec4(p, 1.0);
  vViewPosition = viewPosition.xyz;
  vViewNormal = mat3(uModelView) * n;
  float normalLength = length(n);
  vec3 offset = normalLength > 1e-6 ? n * (uShadowNormalOffset / normalLength) : vec3(0.0);
  vShadowCoord = (uShadowFromModel * vec4(p + offset, 1.0)).xyz;
  gl_Position = ToTargetDepth(uProjection * viewPosition);
}
)";

// Share of the light reaching a point at shadow-map texture coordinates `c`: four filtered taps.
const char* const kShadowMapGlsl = R"(
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;  // one texel of the shadow map, in texture coordinates
float ShadowMapLight(vec3 c) {
  if (any(lessThan(c, vec3(0.0))) || any(greaterThan(c, vec3(1.0)))) return 1.0;
  vec2 o = 0.75 * uShadowTexel;
  return 0.25 * (texture(uShadowMap, vec3(c.xy + vec2(-o.x, -o.y), c.z)) +
                 texture(uShadowMap, vec3(c.xy + vec2(o.x, -o.y), c.z)) +
                 texture(uShadowMap, vec3(c.xy + vec2(-o.x, o.y), c.z)) +
                 texture(uShadowMap, vec3(c.xy + vec2(o.x, o.y), c.z)));
}
)";

// One triangle over the whole target, from the vertex index alone.
const char* const kFullScreenVertex = R"(
void main() {
  vec2 corner = vec2(gl_VertexID == 1 ? 2.0 : 0.0, gl_VertexID == 2 ? 2.0 : 0.0);
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Light and ambient are clamped before texture, sphere map and toon ramp modify them. The ramp
// coordinate is 0 facing the light, 0.5 side-on and 1 facing away; shadow pulls it towards 1, so
// side-on in half shadow reads 0.75. Shadow also fades the highlight. Sphere mode 2 adds, other
// nonzero modes multiply, and 3 reads the additional UV in place of the normal. In SampleCrisp a
// stretch of 2 keeps the full bias, 3 half and 4 none. Fragments below half an 8-bit alpha step
// are discarded, so they write no depth either.
const char* const kModelFragmentMain = R"(
uniform sampler2D uTexture;
uniform sampler2D uSphere;
uniform sampler2D uToon;
uniform bool uSelfShadow;
uniform vec3 uNoToonShadow;    // what a shadow multiplies where the material has no toon ramp
uniform float uLodBias;        // level-of-detail bias for textures facing the camera
uniform vec3 uLightColor;
uniform vec3 uLightToward;  // view space, unit, from the surface towards the light
in vec3 vViewPosition;
in vec3 vViewNormal;
in vec2 vUv;
in vec2 vSubUv;
in vec3 vShadowCoord;
out vec4 outColor;
// A footprint up to twice as long as it is wide (a face towards the camera, even turned a little)
// takes the whole bias; one four times as long or more (a floor at a grazing angle) takes none,
// so it does not shimmer.
vec4 SampleCrisp(sampler2D image, vec2 uv) {
  vec2 size = vec2(textureSize(image, 0));
  vec2 dx = dFdx(uv) * size;
  vec2 dy = dFdy(uv) * size;
  float a = dot(dx, dx);
  float b = dot(dy, dy);
  float stretch = sqrt(max(a, b) / max(min(a, b), 1e-12));
  return texture(image, uv, uLodBias * clamp(2.0 - 0.5 * stretch, 0.0, 1.0));
}
float LightReaching() {
  if (!uSelfShadow || material.modes.z == 0) return 1.0;
  return ShadowMapLight(vShadowCoord);
}
void main() {
  float normalLength = length(vViewNormal);
  vec3 n = normalLength > 1e-6 ? vViewNormal / normalLength : vec3(0.0, 0.0, -1.0);
  vec3 base = clamp(material.diffuse.rgb * uLightColor + material.ambient.rgb, 0.0, 1.0);
  float alpha = material.diffuse.a;
  if (material.modes.x != 0) {
    vec4 texel = (uLodBias != 0.0 ? SampleCrisp(uTexture, vUv) : texture(uTexture, vUv)) *
                     material.textureMul + material.textureAdd;
    base *= texel.rgb;
    alpha *= texel.a;
  }
  int sphereMode = material.modes.y;
  if (sphereMode != 0) {
    vec2 sphereUv = sphereMode == 3 ? vSubUv : vec2(0.5 + 0.5 * n.x, 0.5 - 0.5 * n.y);
    vec3 sphere = (texture(uSphere, sphereUv) * material.sphereMul + material.sphereAdd).rgb;
    if (sphereMode == 2) base += sphere;
    else base *= sphere;
  }
  float shadow = 1.0 - LightReaching();
  float toonV = mix(0.5 - 0.5 * dot(n, uLightToward), 1.0, shadow);
  base *= (texture(uToon, vec2(0.0, toonV)) * material.toonMul + material.toonAdd).rgb;
  if (material.modes.w == 0) base *= mix(vec3(1.0), uNoToonShadow, shadow);
  vec3 color = base;
  float power = material.specularAndPower.w;
  if (power > 0.0) {
    vec3 halfway = normalize(uLightToward + normalize(-vViewPosition));
    color += (1.0 - shadow) * material.specularAndPower.rgb * uLightColor *
             pow(max(0.0, dot(n, halfway)), power);
  }
  if (alpha < 0.5 / 255.0) discard;
  outColor = vec4(color, alpha);
}
)";

// The outline: back faces of the skinned mesh pushed out along the normal as projected on the
// screen, by a fixed share of the picture's height whatever the distance.
const char* const kEdgeVertexMain = R"(
uniform mat4 uModelView;
uniform mat4 uProjection;
uniform vec2 uPixelsToNdc;  // 2 / viewport size
uniform float uEdgePixels;  // pixels per unit of edge size
out float vCoverage;        // share of the drawn width the line really has
// Narrower lines are drawn this wide, fainter by as much: a line that misses pixel centres
// would rasterise as dashes.
const float kNarrowestPixels = 1.0;
void main() {
  vec3 p, n;
  vec2 uv;
  vec4 additionalUv;
  MorphedAndSkinned(p, n, uv, additionalUv);
  mat4 toClip = uProjection * uModelView;
  vec4 clip = toClip * vec4(p, 1.0);
  vec2 screenNormal = (toClip * vec4(n, 0.0)).xy / uPixelsToNdc;
  float screenLength = length(screenNormal);
  float pixels = max(material.edgeSize.x * inEdgeScale * uEdgePixels, 0.0);
  vCoverage = min(pixels / kNarrowestPixels, 1.0);
  if (screenLength > 1e-6 && pixels > 0.0) {
    float drawn = max(pixels, kNarrowestPixels);
    clip.xy += screenNormal / screenLength * drawn * uPixelsToNdc * clip.w;
  }
  gl_Position = ToTargetDepth(clip);
}
)";

// Makes up for the widening in kEdgeVertexMain: a line meant to be 0.4 pixels wide is drawn 1
// pixel wide with 0.4 of its alpha. Coverage is interpolated, so an outline fades out towards a
// vertex whose edge scale is 0, where coverage reaches 0. The discard keeps such invisible parts
// from writing depth or stencil. The colour is not multiplied by alpha here, so blending has to
// weight it by source alpha.
const char* const kEdgeFragmentMain = R"(
in float vCoverage;
out vec4 outColor;
void main() {
  float alpha = material.edgeColor.a * vCoverage;
  if (alpha < 0.5 / 255.0) discard;
  outColor = vec4(material.edgeColor.rgb, alpha);
}
)";

// Depth of the casting materials as the light sees them.
const char* const kShadowCasterVertexMain = R"(
uniform mat4 uLightFromModel;  // model space to the light's clip space
void main() {
  vec3 p, n;
  vec2 uv;
  vec4 additionalUv;
  MorphedAndSkinned(p, n, uv, additionalUv);
  gl_Position = ToTargetDepth(uLightFromModel * vec4(p, 1.0));
}
)";

// Depth comes from the rasterised position, so there is nothing to compute and no colour output to
// declare. As no texture is read, a material casts the full shape of its triangles, even where its
// texture is transparent. Cut-out shadows would need the UV passed on from the vertex stage and a
// discard here, at the cost of early depth testing.
const char* const kShadowCasterFragmentMain = R"(
void main() {}
)";

// The ground shadow: the model flattened onto the plane y = 0 along the light. What lies lower
// than a little above the plane is clipped away, so a floor does not darken itself; the fragment
// shader neither discards nor reads anything, which lets depth and stencil tests go first.
const char* const kGroundShadowVertexMain = R"(
uniform mat4 uWorld;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;  // world space, from the light, with a downward y
uniform float uLowestCaster;   // world height below which nothing casts
void main() {
  vec3 p, n;
  vec2 uv;
  vec4 additionalUv;
  MorphedAndSkinned(p, n, uv, additionalUv);
  vec3 world = (uWorld * vec4(p, 1.0)).xyz;
  gl_ClipDistance[0] = world.y - uLowestCaster;
  vec3 onGround = world - uLightDirection * (world.y / uLightDirection.y);
  gl_Position = ToTargetDepth(uViewProjection * vec4(onGround.x, 0.0, onGround.z, 1.0));
}
)";

// Gives the whole shadow one flat colour. A flattened model lays many triangles over the same
// spot, and this shader cannot tell whether a pixel was already covered: with alpha 0.5, two
// layers blended normally would cover 0.75 of the ground, leaving darker patches. Keeping a
// translucent shadow even is therefore a matter for the GL state it is drawn with.
const char* const kGroundShadowFragmentMain = R"(
uniform vec4 uShadowColor;
out vec4 outColor;
void main() { outColor = uShadowColor; }
)";

}  // namespace gamelib
