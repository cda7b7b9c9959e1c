#include "render/edge_smoothing_pass.h"

#include "render/gl_program.h"
#include "render/shader_sources.h"

namespace gamelib {

namespace {

// Where the brightness steps between a pixel and its four neighbours, the pixel is blended
// 1/4, 1/2, 1/4 with the two neighbours across the edge (left and right of a steep edge, above
// and below a flat one): stair steps turn into shades along the whole edge. Five fetches a pixel.
const char* const kEdgeSmoothingFragment = R"(
uniform sampler2D uPicture;
out vec4 outColor;
const vec3 kLuma = vec3(0.299, 0.587, 0.114);
const float kContrastFloor = 0.08;  // brightness steps below this are left alone
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(uPicture, 0) - 1;
  vec4 centre = texelFetch(uPicture, p, 0);
  vec3 n = texelFetch(uPicture, min(p + ivec2(0, 1), last), 0).rgb;
  vec3 s = texelFetch(uPicture, max(p - ivec2(0, 1), ivec2(0)), 0).rgb;
  vec3 e = texelFetch(uPicture, min(p + ivec2(1, 0), last), 0).rgb;
  vec3 w = texelFetch(uPicture, max(p - ivec2(1, 0), ivec2(0)), 0).rgb;
  float lm = dot(centre.rgb, kLuma);
  vec4 l = vec4(dot(n, kLuma), dot(s, kLuma), dot(e, kLuma), dot(w, kLuma));
  float lo = min(lm, min(min(l.x, l.y), min(l.z, l.w)));
  float hi = max(lm, max(max(l.x, l.y), max(l.z, l.w)));
  if (hi - lo < kContrastFloor) {
    outColor = centre;
    return;
  }
  bool steep = abs(l.z - l.w) >= abs(l.x - l.y);
  vec3 across = steep ? e + w : n + s;
  outColor = vec4(0.5 * centre.rgb + 0.25 * across, centre.a);
}
)";

}  // namespace

std::unique_ptr<EdgeSmoothing> EdgeSmoothing::Create() {
  std::unique_ptr<EdgeSmoothing> smoothing(new EdgeSmoothing());
  smoothing->program_ = GlProgram(BuildProgram("edge smoothing", {kGlslVersion, kFullScreenVertex},
                                               {kGlslVersion, kEdgeSmoothingFragment}));
  if (!smoothing->program_) return nullptr;
  glUseProgram(smoothing->program_.get());
  glUniform1i(glGetUniformLocation(smoothing->program_.get(), "uPicture"), 0);
  glUseProgram(0);
  smoothing->vertexArray_ = GlVertexArray::Make();
  return smoothing;
}

void EdgeSmoothing::Apply(unsigned picture, int width, int height, unsigned framebuffer) const {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  glUseProgram(program_.get());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, picture);
  glBindSampler(0, 0);
  glBindVertexArray(vertexArray_.get());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace gamelib
