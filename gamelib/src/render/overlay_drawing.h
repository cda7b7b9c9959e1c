// OverlayDrawing: flat rectangles and plain text over a finished picture, in pixels from the top
// left corner: the controls, help and messages a program shows over its scene.
//
//   overlay->Begin(windowWidth, windowHeight);
//   overlay->Rect(10, 10, 200, 4, {1, 1, 1, 0.6f});
//   overlay->Text(10, 20, "Paused", 2, {1, 1, 1, 1});
//   overlay->End();   // draws what was added, into the framebuffer bound now
//
// Text is ASCII drawn with stb_easy_font's strokes (6 pixels wide, 12 high a line at scale 1);
// other bytes are skipped. What does not fit the buffers made at Create (kMaxOverlayQuads) is left
// out, so drawing allocates nothing. End declares its GL state through a GlStateOwner
// (render/gl_state.h): it starts from the default state, the one between frames, and gives it
// back.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "render/gl_name.h"
#include "render/gl_state.h"

namespace gamelib {

inline constexpr size_t kMaxOverlayQuads = 16384;

struct OverlayColor {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
};

class OverlayDrawing {
 public:
  // Needs a current context; nullptr (logged) when the program does not build.
  static std::unique_ptr<OverlayDrawing> Create();
  OverlayDrawing(const OverlayDrawing&) = delete;
  OverlayDrawing& operator=(const OverlayDrawing&) = delete;

  void Begin(int width, int height);
  void Rect(float x, float y, float width, float height, OverlayColor color);
  void Text(float x, float y, std::string_view text, float scale, OverlayColor color);
  void End();

  // The width of the widest line and the height of all lines of `text`, in pixels.
  static std::array<float, 2> TextSize(std::string_view text, float scale);

 private:
  OverlayDrawing() = default;
  struct Vertex {
    float x, y;
    OverlayColor color;
  };
  void Quad(float x0, float y0, float x1, float y1, OverlayColor color);

  GlStateOwner state_{false};  // depth is never drawn, so clip control is never asked for
  GlProgram program_;
  int viewport_ = -1;
  GlVertexArray vertexArray_;
  GlBuffer buffer_;
  int width_ = 0;
  int height_ = 0;
  std::vector<Vertex> vertices_;          // reserved at Create
  std::vector<unsigned char> fontQuads_;  // stb_easy_font's output for one string
};

}  // namespace gamelib
