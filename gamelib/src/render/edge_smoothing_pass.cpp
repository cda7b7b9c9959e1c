#include "render/edge_smoothing_pass.h"

#include <initializer_list>

#include "core/log.h"
#include "render/gl_program.h"
#include "render/image_texture.h"
#include "render/shader_sources.h"

namespace gamelib {

namespace {

// Per pixel p, 1 where the depth breaks: red, between p and its right neighbour; green, p and
// the one above; blue, p and the one above and right; alpha, the right neighbour and the one
// above (the two diagonals of the square of four pixels p is the lower left of). Window depth is
// linear across the screen on a flat surface, so the step from one pixel to the next is
// compared with the slopes on either side of it: it breaks where it differs from both (the pair
// beside a break has one slope like its step). A pixel with no edges, whose left and lower
// neighbours have none towards it either, is left out (discarded): neither of the later passes
// changes it, and they draw only where this one stamped the stencil.
const char* const kFindEdgesFragment = R"(
uniform sampler2D uDepth;
out vec4 outEdges;
// Steps further than this from the slopes beside them, in window depth (about 30 steps of a
// 24-bit depth buffer), beyond the share kBend of the slopes themselves, are edges.
const float kFloor = 2.0e-6;
const float kBend = 0.25;
ivec2 gLast;
float DepthAt(ivec2 p) { return texelFetch(uDepth, clamp(p, ivec2(0), gLast), 0).r; }
// 1 where the depth breaks between a and b, in a line before, a, b, after.
float Breaks(float before, float a, float b, float after) {
  float slopeA = a - before;
  float slopeB = after - b;
  float step = b - a;
  return min(abs(step - slopeA), abs(step - slopeB)) >
         kBend * (abs(slopeA) + abs(slopeB)) + kFloor ? 1.0 : 0.0;
}
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  gLast = textureSize(uDepth, 0) - 1;
  float here = DepthAt(p);
  float right = DepthAt(p + ivec2(1, 0));
  float up = DepthAt(p + ivec2(0, 1));
  float left = DepthAt(p - ivec2(1, 0));
  float below = DepthAt(p - ivec2(0, 1));
  outEdges = vec4(
      Breaks(left, here, right, DepthAt(p + ivec2(2, 0))),
      Breaks(below, here, up, DepthAt(p + ivec2(0, 2))),
      Breaks(DepthAt(p - ivec2(1, 1)), here, DepthAt(p + ivec2(1, 1)), DepthAt(p + ivec2(2, 2))),
      Breaks(DepthAt(p + ivec2(2, -1)), right, up, DepthAt(p + ivec2(-1, 2))));
  // The edges of the left and lower neighbours towards p, past the picture's sides none.
  float fromLeft = p.x > 0 ? Breaks(DepthAt(p - ivec2(2, 0)), left, here, right) : 0.0;
  float fromBelow = p.y > 0 ? Breaks(DepthAt(p - ivec2(0, 2)), below, here, up) : 0.0;
  if (outEdges == vec4(0.0) && fromLeft == 0.0 && fromBelow == 0.0) discard;
}
)";

// For each edge found, the line it belongs to and how far that line reaches into the pixels on
// either side. The line of a run of edges is found by following the run both ways (up to
// kReach pixels) to its ends: where the boundary turns into one side's line (the pixel beyond
// the end is of the other side) the line starts half a pixel into that side; where it turns
// into the other side's line it ends half a pixel into that one; it crosses the edge in the
// middle of a run between the two (or of one turning in at both ends) and at the far end of one
// that turns at one end alone. Sides are told apart by depth, so that a line one pixel thick
// between two other surfaces has each of its edges smoothed as one.
// Per pixel q, for the edge above it: red, the share of q the line gives the pixel above; green,
// the share of the pixel above it gives q; for the edge to its right: blue and alpha likewise.
// Second output: the runs' lengths / 64 (red above, green right).
const char* const kEdgeRunsFragment = R"(
uniform sampler2D uEdges;
layout(location = 0) out vec4 outShares;
layout(location = 1) out vec4 outRuns;
const int kReach = 16;  // kRunReach below follows it
ivec2 gLast;
// The edges of pixel q (as found), none past the picture's sides.
vec4 EdgesAt(ivec2 q) {
  if (any(lessThan(q, ivec2(0))) || any(greaterThan(q, gLast))) return vec4(0.0);
  return texelFetch(uEdges, q, 0);
}
// The share of a pixel of a run `ahead` - 1 pixels from its end ahead and `behind` - 1 from its
// end behind, given where the boundary turns into this pixel's line (in) and into the other's.
float Share(bool inAhead, bool awayAhead, bool inBehind, bool awayBehind, int ahead, int behind) {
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
    return 0.0;
  }
  // The area of [d, d + 1] under the line 0.5 - 0.5 s / crossing.
  if (d + 1.0 <= crossing) return 0.5 - 0.5 * (d + 0.5) / crossing;
  if (d < crossing) return (crossing - d) * (crossing - d) / (4.0 * crossing);
  return 0.0;
}
// Whether the edge in `channel` (0: to the right, 1: above) of pixel q is there; past the
// picture's sides, as at the side.
bool EdgeAt(ivec2 q, int channel) {
  return texelFetch(uEdges, clamp(q, ivec2(0), gLast), 0)[channel] > 0.5;
}
// At the end of a run whose last pixels are a (on this side) and a + n, the run along t: whether
// the boundary turns into this side's line (x: the pixel beyond a is of the other side) and into
// the other side's (y). `channel` holds the edges along t; the square of four pixels past the
// end holds the diagonals.
bvec2 EndTurns(ivec2 a, ivec2 n, ivec2 t, int channel) {
  bool forward = t.x + t.y > 0;
  ivec2 corner = forward ? a : a + t;
  vec4 near = EdgesAt(corner);
  vec4 far = EdgesAt(corner + n);
  // Forward, the pixel beyond a against a + n is the square's falling diagonal (alpha), the one
  // beyond a + n against a its rising one (blue); backward the other way about.
  float beyondNear = forward ? near.a : near.b;
  float beyondFar = forward ? near.b : near.a;
  return bvec2(near[channel] > 0.5 && beyondNear < 0.5, far[channel] > 0.5 && beyondFar < 0.5);
}
// The edge between q and q + n, t along it: the shares of q and of q + n, and the run's length.
vec3 Run(ivec2 q, ivec2 n, ivec2 t) {
  int along = n.x != 0 ? 1 : 0;  // the channel of the edges along t
  int channel = 1 - along;       // ... and of this run's
  int ahead = 1;
  while (ahead <= kReach && EdgeAt(q + ahead * t, channel)) ++ahead;
  int behind = 1;
  while (behind <= kReach && EdgeAt(q - behind * t, channel)) ++behind;
  bvec2 endAhead = ahead <= kReach ? EndTurns(q + (ahead - 1) * t, n, t, along) : bvec2(false);
  bvec2 endBehind =
      behind <= kReach ? EndTurns(q - (behind - 1) * t, n, -t, along) : bvec2(false);
  return vec3(Share(endAhead.x, endAhead.y, endBehind.x, endBehind.y, ahead, behind),
              Share(endAhead.y, endAhead.x, endBehind.y, endBehind.x, ahead, behind),
              float(ahead + behind - 1));
}
void main() {
  ivec2 q = ivec2(gl_FragCoord.xy);
  gLast = textureSize(uEdges, 0) - 1;
  vec4 edges = texelFetch(uEdges, q, 0);
  vec3 up = edges.g > 0.5 ? Run(q, ivec2(0, 1), ivec2(1, 0)) : vec3(0.0);
  vec3 right = edges.r > 0.5 ? Run(q, ivec2(1, 0), ivec2(0, 1)) : vec3(0.0);
  outShares = vec4(up.xy, right.xy);
  outRuns = vec4(up.z, right.z, 0.0, 0.0) / 64.0;
}
)";

// Each pixel the first pass stamped takes from its neighbours across its edges their shares of
// it. Where a pixel has edges along both axes, the steps of a line running along one axis are the
// shorter runs, and only the longer runs' shares count.
const char* const kBlendFragment = R"(
uniform sampler2D uPicture;
uniform sampler2D uShares;
uniform sampler2D uRuns;
out vec4 outColor;
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  vec4 centre = texelFetch(uPicture, p, 0);
  ivec2 belowP = ivec2(p.x, max(p.y - 1, 0));
  ivec2 leftP = ivec2(max(p.x - 1, 0), p.y);
  vec4 here = texelFetch(uShares, p, 0);
  vec4 below = p.y > 0 ? texelFetch(uShares, belowP, 0) : vec4(0.0);
  vec4 left = p.x > 0 ? texelFetch(uShares, leftP, 0) : vec4(0.0);
  // From the right, the left, above and below.
  vec4 shares = vec4(here.b, left.a, here.r, below.g);
  if (shares == vec4(0.0)) {
    outColor = centre;
    return;
  }
  vec4 runsHere = texelFetch(uRuns, p, 0);
  float across = max(runsHere.g, p.x > 0 ? texelFetch(uRuns, leftP, 0).g : 0.0);
  float along = max(runsHere.r, p.y > 0 ? texelFetch(uRuns, belowP, 0).r : 0.0);
  shares *= vec4(vec2(across >= along ? 1.0 : 0.0), vec2(along >= across ? 1.0 : 0.0));
  vec3 taken = vec3(0.0);
  if (shares.x > 0.0) taken += shares.x * texelFetch(uPicture, p + ivec2(1, 0), 0).rgb;
  if (shares.y > 0.0) taken += shares.y * texelFetch(uPicture, leftP, 0).rgb;
  if (shares.z > 0.0) taken += shares.z * texelFetch(uPicture, p + ivec2(0, 1), 0).rgb;
  if (shares.w > 0.0) taken += shares.w * texelFetch(uPicture, belowP, 0).rgb;
  outColor = vec4((1.0 - dot(shares, vec4(1.0))) * centre.rgb + taken, centre.a);
}
)";

// How far from a pixel the depths that decide its edges and stencil stamp lie, and the edges that
// decide its lines (the runs' kReach, with their ends' corners), in pixels along either axis.
constexpr int kEdgeReach = 2;
constexpr int kRunReach = 16 + 2;

enum SmoothingUnit : GLint {
  kDepthUnit = 0,
  kPictureUnit = 1,
  kEdgesUnit = 2,
  kSharesUnit = 3,
  kRunsUnit = 4
};

// A full-screen program, its samplers on their units.
GlProgram FullScreenProgram(const char* name, const char* fragment) {
  GlProgram program(
      BuildProgram(name, {kGlslVersion, kFullScreenVertex}, {kGlslVersion, fragment}));
  if (!program) return program;
  glUseProgram(program.get());
  glUniform1i(glGetUniformLocation(program.get(), "uDepth"), kDepthUnit);
  glUniform1i(glGetUniformLocation(program.get(), "uPicture"), kPictureUnit);
  glUniform1i(glGetUniformLocation(program.get(), "uEdges"), kEdgesUnit);
  glUniform1i(glGetUniformLocation(program.get(), "uShares"), kSharesUnit);
  glUniform1i(glGetUniformLocation(program.get(), "uRuns"), kRunsUnit);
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

void Scissor(const PixelRect& rect) {
  glScissor(rect.min.x, rect.min.y, rect.max.x - rect.min.x, rect.max.y - rect.min.y);
}

// Copies the colour of the whole read framebuffer into the draw framebuffer, both of that size.
void BlitWhole(int width, int height) {
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// A framebuffer drawing into `images` in order, with the `stencil` renderbuffer; false (logged)
// when incomplete.
bool AttachImages(GLuint framebuffer, std::initializer_list<GLuint> images, GLuint stencil) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
  GLenum outputs[2] = {GL_NONE, GL_NONE};
  GLenum attachment = GL_COLOR_ATTACHMENT0;
  for (GLuint image : images) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, image, 0);
    outputs[attachment - GL_COLOR_ATTACHMENT0] = attachment;
    ++attachment;
  }
  glDrawBuffers(static_cast<GLsizei>(images.size()), outputs);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) LogLine("Edge smoothing has no complete framebuffer for its images");
  return complete;
}

}  // namespace

std::unique_ptr<EdgeSmoothing> EdgeSmoothing::Create(int width, int height) {
  std::unique_ptr<EdgeSmoothing> smoothing(new EdgeSmoothing());
  smoothing->findEdges_ = FullScreenProgram("edge finding", kFindEdgesFragment);
  smoothing->followRuns_ = FullScreenProgram("edge runs", kEdgeRunsFragment);
  smoothing->blend_ = FullScreenProgram("edge blending", kBlendFragment);
  if (!smoothing->findEdges_ || !smoothing->followRuns_ || !smoothing->blend_) return nullptr;
  smoothing->vertexArray_ = GlVertexArray::Make();
  for (GlTexture* image : {&smoothing->edges_, &smoothing->shares_, &smoothing->runs_}) {
    *image = MakeImageTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  smoothing->smoothed_ = MakeImageTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height);
  smoothing->stencil_ = GlRenderbuffer::Make();
  glBindRenderbuffer(GL_RENDERBUFFER, smoothing->stencil_.get());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  smoothing->edgesFramebuffer_ = GlFramebuffer::Make();
  smoothing->runsFramebuffer_ = GlFramebuffer::Make();
  smoothing->smoothedFramebuffer_ = GlFramebuffer::Make();
  smoothing->pictureFramebuffer_ = GlFramebuffer::Make();
  const GLuint stencil = smoothing->stencil_.get();
  if (!AttachImages(smoothing->edgesFramebuffer_.get(), {smoothing->edges_.get()}, stencil) ||
      !AttachImages(smoothing->runsFramebuffer_.get(),
                    {smoothing->shares_.get(), smoothing->runs_.get()}, stencil) ||
      !AttachImages(smoothing->smoothedFramebuffer_.get(), {smoothing->smoothed_.get()}, stencil)) {
    return nullptr;
  }
  smoothing->width_ = width;
  smoothing->height_ = height;
  return smoothing;
}

void EdgeSmoothing::Apply(unsigned picture, unsigned depth, unsigned framebuffer,
                          const FrameDepthChanges& changes) {
  glViewport(0, 0, width_, height_);
  const glm::ivec2 size(width_, height_);
  // Where the edges, and then their lines, are found again.
  PixelRect edgeArea{{0, 0}, size};
  PixelRect runArea = edgeArea;
  if (changes.frame != 0 && changes.frame == lastFrame_) {
    edgeArea = runArea = {};  // the same frame again
  } else if (changes.KnownSince(lastFrame_)) {
    edgeArea = Grown(changes.region, kEdgeReach, size);
    runArea = Grown(changes.region, kEdgeReach + kRunReach, size);
  }
  lastFrame_ = changes.frame;
  const GLfloat zeros[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  glEnable(GL_STENCIL_TEST);
  glEnable(GL_SCISSOR_TEST);
  // Edges; the pixels the later passes change stamped 1 in the stencil.
  if (!edgeArea.Empty()) {
    Scissor(edgeArea);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, edgesFramebuffer_.get());
    glClearBufferfv(GL_COLOR, 0, zeros);
    glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);
    glStencilFunc(GL_ALWAYS, 1, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    BindImage(kDepthUnit, depth);
    DrawFullScreen(findEdges_.get(), vertexArray_.get());
  }

  // Runs and blending: the stamped pixels alone, into images holding what the others need.
  glStencilFunc(GL_EQUAL, 1, 0xff);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  if (!runArea.Empty()) {
    Scissor(runArea);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, runsFramebuffer_.get());
    glClearBufferfv(GL_COLOR, 0, zeros);
    glClearBufferfv(GL_COLOR, 1, zeros);
    BindImage(kEdgesUnit, edges_.get());
    DrawFullScreen(followRuns_.get(), vertexArray_.get());
  }
  glDisable(GL_SCISSOR_TEST);

  glBindFramebuffer(GL_READ_FRAMEBUFFER, pictureFramebuffer_.get());
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, smoothedFramebuffer_.get());
  BlitWhole(width_, height_);
  BindImage(kPictureUnit, picture);
  BindImage(kSharesUnit, shares_.get());
  BindImage(kRunsUnit, runs_.get());
  DrawFullScreen(blend_.get(), vertexArray_.get());
  glDisable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, 0xff);

  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, smoothedFramebuffer_.get());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  BlitWhole(width_, height_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  for (GLint unit : {kRunsUnit, kSharesUnit, kEdgesUnit, kPictureUnit, kDepthUnit}) {
    BindImage(unit, 0);
  }
}

}  // namespace gamelib
