#include "render/edge_smoothing_pass.h"

#include "core/log.h"
#include "render/gl_program.h"
#include "render/image_texture.h"
#include "render/shader_sources.h"

namespace gamelib {

namespace {

// Whether the depth breaks between pixels a and b (neighbours, along an axis or a diagonal).
// Window depth is linear across the screen on a flat surface, so the step from a to b is
// compared with the slopes on either side of it, from the pixels before a and after b: it breaks
// where it differs from both (the pair beside a break has one slope like its step).
const char* const kDepthBreakGlsl = R"(
uniform sampler2D uDepth;
// Steps further than this from the slopes beside them, in window depth (about 30 steps of a
// 24-bit depth buffer), beyond the share kBend of the slopes themselves, are edges.
const float kFloor = 2.0e-6;
const float kBend = 0.25;
float DepthAt(ivec2 p) {
  return texelFetch(uDepth, clamp(p, ivec2(0), textureSize(uDepth, 0) - 1), 0).r;
}
bool DepthBreaks(ivec2 a, ivec2 b) {
  float before = DepthAt(a - (b - a));
  float dA = DepthAt(a);
  float dB = DepthAt(b);
  float after = DepthAt(b + (b - a));
  float slopeA = dA - before;
  float slopeB = after - dB;
  float step = dB - dA;
  return min(abs(step - slopeA), abs(step - slopeB)) >
         kBend * (abs(slopeA) + abs(slopeB)) + kFloor;
}
)";

// Per pixel: red 1 where the depth breaks between it and its right neighbour, green 1 where it
// breaks between it and the one above.
const char* const kFindEdgesFragment = R"(
out vec4 outEdges;
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  bool right = DepthBreaks(p, p + ivec2(1, 0));
  bool up = DepthBreaks(p, p + ivec2(0, 1));
  outEdges = vec4(right ? 1.0 : 0.0, up ? 1.0 : 0.0, 0.0, 0.0);
}
)";

// A pixel beside an edge takes from its neighbour across it the share of its area that the
// edge's line gives the neighbour. The line of a run of edge pixels is found by following the
// run both ways (up to kReach pixels) to its ends: where the boundary turns into this pixel's
// line (the pixel beyond the end is of the neighbour's side) the line starts half a pixel into
// this one; where it turns into the neighbour's line it ends half a pixel into the neighbour; it
// crosses the edge in the middle of a run between the two (or of one turning in at both ends)
// and at the far end of one that turns at one end alone. Sides are told apart by depth, so that
// a line one pixel thick between two other surfaces has each of its edges smoothed as one.
const char* const kBlendFragment = R"(
uniform sampler2D uPicture;
uniform sampler2D uEdges;
out vec4 outColor;
const int kReach = 16;
ivec2 gLast;
// Whether the depth breaks between q and q + n, n one pixel along an axis.
bool Crosses(ivec2 q, ivec2 n) {
  ivec2 low = min(q, q + n);
  if (any(lessThan(low, ivec2(0))) || any(greaterThan(max(q, q + n), gLast))) return false;
  vec2 edges = texelFetch(uEdges, low, 0).rg;
  return (n.x != 0 ? edges.r : edges.g) > 0.5;
}
// At the end of a run whose last pixel on this side is q (the other side toward q + n, the run
// along t): whether the boundary turns into this side's line, the pixel beyond q on it being of
// the other side.
bool TurnsIn(ivec2 q, ivec2 n, ivec2 t) {
  return Crosses(q, t) && !DepthBreaks(q + t, q + n);
}
// The share of pixel p on the other side of its edge toward p + n, and the length of the edge's
// run; t runs along the edge.
vec2 Intrusion(ivec2 p, ivec2 n, ivec2 t) {
  int ahead = 1;
  while (ahead <= kReach && Crosses(p + ahead * t, n)) ++ahead;
  int behind = 1;
  while (behind <= kReach && Crosses(p - behind * t, n)) ++behind;
  ivec2 lastAhead = p + (ahead - 1) * t;
  ivec2 lastBehind = p - (behind - 1) * t;
  bool inAhead = ahead <= kReach && TurnsIn(lastAhead, n, t);
  bool awayAhead = ahead <= kReach && TurnsIn(lastAhead + n, -n, t);
  bool inBehind = behind <= kReach && TurnsIn(lastBehind, n, -t);
  bool awayBehind = behind <= kReach && TurnsIn(lastBehind + n, -n, -t);
  float run = float(ahead + behind - 1);
  float crossing;  // from the end the line starts at, where it crosses the edge
  float d;         // from that end, where this pixel starts
  if (inAhead && inBehind) {
    crossing = 0.5 * run;
    d = float(min(ahead, behind) - 1);
  } else if (inAhead) {
    crossing = awayBehind ? 0.5 * run : run;
    d = float(ahead - 1);
  } else if (inBehind) {
    crossing = awayAhead ? 0.5 * run : run;
    d = float(behind - 1);
  } else {
    return vec2(0.0, run);
  }
  // The area of [d, d + 1] under the line 0.5 - 0.5 s / crossing.
  float share = 0.0;
  if (d + 1.0 <= crossing) share = 0.5 - 0.5 * (d + 0.5) / crossing;
  else if (d < crossing) share = (crossing - d) * (crossing - d) / (4.0 * crossing);
  return vec2(share, run);
}
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  gLast = textureSize(uPicture, 0) - 1;
  vec4 centre = texelFetch(uPicture, p, 0);
  // Shares taken across the vertical edges (from left and right) and across the horizontal ones;
  // where a pixel has both, the steps of a line running along the other axis are the shorter
  // runs, and only the longer runs' shares are taken.
  const ivec2 kAcross[4] = ivec2[4](ivec2(1, 0), ivec2(-1, 0), ivec2(0, 1), ivec2(0, -1));
  vec2 share[4];
  vec2 longest = vec2(0.0);  // per axis
  for (int i = 0; i < 4; ++i) {
    ivec2 n = kAcross[i];
    share[i] = Crosses(p, n) ? Intrusion(p, n, n.yx * n.yx) : vec2(0.0);
    longest[i / 2] = max(longest[i / 2], share[i].y);
  }
  float kept = 1.0;
  vec3 taken = vec3(0.0);
  for (int i = 0; i < 4; ++i) {
    if (share[i].x == 0.0 || longest[i / 2] < longest[1 - i / 2]) continue;
    kept -= share[i].x;
    taken += share[i].x * texelFetch(uPicture, p + kAcross[i], 0).rgb;
  }
  outColor = vec4(kept * centre.rgb + taken, centre.a);
}
)";

enum SmoothingUnit : GLint { kDepthUnit = 0, kPictureUnit = 1, kEdgesUnit = 2 };

// A full-screen program after the depth-break piece, its samplers on their units.
GlProgram FullScreenProgram(const char* name, const char* fragment) {
  GlProgram program(BuildProgram(name, {kGlslVersion, kFullScreenVertex},
                                 {kGlslVersion, kDepthBreakGlsl, fragment}));
  if (!program) return program;
  glUseProgram(program.get());
  glUniform1i(glGetUniformLocation(program.get(), "uDepth"), kDepthUnit);
  glUniform1i(glGetUniformLocation(program.get(), "uPicture"), kPictureUnit);
  glUniform1i(glGetUniformLocation(program.get(), "uEdges"), kEdgesUnit);
  glUseProgram(0);
  return program;
}

// Binds `texture` to `unit` with its own sampling.
void BindImage(GLint unit, GLuint texture) {
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindSampler(static_cast<GLuint>(unit), 0);
}

void DrawFullScreen(GLuint program, GLuint vertexArray) {
  glUseProgram(program);
  glBindVertexArray(vertexArray);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace

std::unique_ptr<EdgeSmoothing> EdgeSmoothing::Create(int width, int height) {
  std::unique_ptr<EdgeSmoothing> smoothing(new EdgeSmoothing());
  smoothing->findEdges_ = FullScreenProgram("edge finding", kFindEdgesFragment);
  smoothing->blend_ = FullScreenProgram("edge blending", kBlendFragment);
  if (!smoothing->findEdges_ || !smoothing->blend_) return nullptr;
  smoothing->vertexArray_ = GlVertexArray::Make();
  smoothing->edges_ = MakeImageTexture(GL_RG8, GL_RG, GL_UNSIGNED_BYTE, width, height);
  smoothing->edgesFramebuffer_ = GlFramebuffer::Make();
  glBindFramebuffer(GL_FRAMEBUFFER, smoothing->edgesFramebuffer_.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                         smoothing->edges_.get(), 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (!complete) {
    LogLine("Edge smoothing has no complete framebuffer for its edges");
    return nullptr;
  }
  smoothing->width_ = width;
  smoothing->height_ = height;
  return smoothing;
}

void EdgeSmoothing::Apply(unsigned picture, unsigned depth, unsigned framebuffer) const {
  glViewport(0, 0, width_, height_);
  BindImage(kDepthUnit, depth);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, edgesFramebuffer_.get());
  DrawFullScreen(findEdges_.get(), vertexArray_.get());

  BindImage(kPictureUnit, picture);
  BindImage(kEdgesUnit, edges_.get());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  DrawFullScreen(blend_.get(), vertexArray_.get());
  for (GLint unit : {kEdgesUnit, kPictureUnit, kDepthUnit}) BindImage(unit, 0);
}

}  // namespace gamelib
