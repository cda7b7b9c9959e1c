/*
 * Collects coloured triangles on the CPU and sends them to the GPU in one draw call. Create builds
 * the program and sizes the buffers; each picture then goes through Begin, which empties the list,
 * Rect and Text, which both add through Quad, and End, which uploads, draws and empties it again.
 * Text has stb_easy_font lay out one line at a time at the origin, then scales and moves the quads
 * itself. TextSize splits its text in the same way, so its line count matches what Text draws.
 */
#include "render/overlay_drawing.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

#include "render/gl_program.h"
#include "render/gl_state.h"
#include "render/shader_sources.h"

namespace gamelib {
namespace {

// Maps pixels to clip space with y flipped: in a viewport 480 high, y = 0 gives 1, the top, and y
// = 480 gives -1.
const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec4 aColor;
uniform vec2 uViewport;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uViewport.x * 2.0 - 1.0, 1.0 - aPosition.y / uViewport.y * 2.0,
                     0.0, 1.0);
}
)";

const char* const kOverlayFragment = R"(
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

// stb_easy_font writes 4 vertices a quad: x, y, z as floats and 4 colour bytes.
constexpr size_t kFontVertexBytes = 16;
constexpr size_t kFontBufferQuads = 4096;

// Blended over the picture, straight alpha in and the window's alpha kept covering; no depth, no
// culling, every colour written.
GlState OverlayState() {
  GlState state;
  state.blend = true;
  state.blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  return state;
}

}  // namespace

std::unique_ptr<OverlayDrawing> OverlayDrawing::Create() {
  std::unique_ptr<OverlayDrawing> overlay(new OverlayDrawing());
  overlay->program_ = GlProgram(
      BuildProgram("overlay", {kGlslVersion, kOverlayVertex}, {kGlslVersion, kOverlayFragment}));
  if (!overlay->program_) return nullptr;
  overlay->viewport_ = glGetUniformLocation(overlay->program_.get(), "uViewport");
  // Six vertices a quad, as two triangles; Quad compares against this capacity to know when to
  // stop.
  overlay->vertices_.reserve(kMaxOverlayQuads * 6);
  overlay->fontQuads_.resize(kFontBufferQuads * 4 * kFontVertexBytes);
  overlay->vertexArray_ = GlVertexArray::Make();
  overlay->buffer_ = GlBuffer::Make();
  // The vertex array records the buffer bound at each glVertexAttribPointer call, so both are
  // bound before the attributes are described.
  glBindVertexArray(overlay->vertexArray_.get());
  glBindBuffer(GL_ARRAY_BUFFER, overlay->buffer_.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxOverlayQuads * 6 * sizeof(Vertex)),
               nullptr, GL_STREAM_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return overlay;
}

void OverlayDrawing::Begin(int width, int height) {
  // At least 1, because the vertex shader divides by the viewport size.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  vertices_.clear();
}

void OverlayDrawing::Quad(float x0, float y0, float x1, float y1, OverlayColor color) {
  // A quad that would outgrow the reserve is dropped whole, so push_back never reallocates.
  if (vertices_.size() + 6 > vertices_.capacity()) return;
  const Vertex a{x0, y0, color}, b{x1, y0, color}, c{x1, y1, color}, d{x0, y1, color};
  for (const Vertex& v : {a, b, c, a, c, d}) vertices_.push_back(v);
}

void OverlayDrawing::Rect(float x, float y, float width, float height, OverlayColor color) {
  Quad(x, y, x + width, y + height, color);
}

void OverlayDrawing::Text(float x, float y, std::string_view text, float scale,
                          OverlayColor color) {
  // stb_easy_font reads a NUL-terminated string; lines at a time keep its buffer small.
  std::array<char, 512> line{};
  float lineY = y;
  size_t start = 0;
  // The bound is inclusive: empty text still makes one pass, and text ending in a newline makes
  // one more for the empty last line.
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    // A line longer than 511 bytes is cut there, leaving room for the terminator.
    const size_t length = std::min(end - start, line.size() - 1);
    std::memcpy(line.data(), text.data() + start, length);
    line[length] = 0;
    const int quads = stb_easy_font_print(0.0f, 0.0f, line.data(), nullptr, fontQuads_.data(),
                                          static_cast<int>(fontQuads_.size()));
    for (int q = 0; q < quads; ++q) {
      float corners[4][2];
      for (int v = 0; v < 4; ++v) {
        std::memcpy(corners[v],
                    fontQuads_.data() + (static_cast<size_t>(q) * 4 + v) * kFontVertexBytes,
                    sizeof corners[v]);
      }
      // Corners 0 and 2 lie opposite each other, which is enough for an upright rectangle; the
      // font's z and colour bytes go unread.
      Quad(x + corners[0][0] * scale, lineY + corners[0][1] * scale, x + corners[2][0] * scale,
           lineY + corners[2][1] * scale, color);
    }
    lineY += 12.0f * scale;
    // Steps over the newline; on the last line end equals text.size(), so start passes it and the
    // loop ends.
    start = end + 1;
  }
}

std::array<float, 2> OverlayDrawing::TextSize(std::string_view text, float scale) {
  std::array<char, 512> line{};
  float widest = 0.0f;
  float lines = 0.0f;
  size_t start = 0;
  // Split and cut as in Text, so two lines at scale 2 give a height of 2 * 12 * 2 = 48, and empty
  // text counts as one line.
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const size_t length = std::min(end - start, line.size() - 1);
    std::memcpy(line.data(), text.data() + start, length);
    line[length] = 0;
    widest = std::max(widest, static_cast<float>(stb_easy_font_width(line.data())));
    lines += 1.0f;
    start = end + 1;
  }
  return {widest * scale, lines * 12.0f * scale};
}

void OverlayDrawing::End() {
  // With nothing added, no GL state is touched.
  if (vertices_.empty()) return;
  state_.Apply(OverlayState());
  glViewport(0, 0, width_, height_);
  glUseProgram(program_.get());
  glUniform2f(viewport_, static_cast<float>(width_), static_cast<float>(height_));
  glBindVertexArray(vertexArray_.get());
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.get());
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                  vertices_.data());
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
  state_.RestoreDefault();
  // Clearing keeps the capacity, so the next picture fills the same memory.
  vertices_.clear();
}

}  // namespace gamelib
