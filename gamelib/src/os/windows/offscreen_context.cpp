// Offscreen contexts on Windows: a hidden SDL window's OpenGL context (Windows has no surfaceless
// platform), drawing only into framebuffers.
#include <SDL.h>
#include <epoxy/wgl.h>

#include <string>

#include "os/os.h"

namespace gamelib {
namespace {

// Owns a hidden window, its OpenGL context and one start of SDL's video subsystem. Init acquires
// them in the order video, window, context and may stop at any step; the destructor releases in
// reverse whatever was reached, so a failed Init needs no cleanup of its own.
class HiddenWindowContext final : public OffscreenContext {
 public:
  ~HiddenWindowContext() override {
    if (context_ != nullptr) {
      // Detaches only this context; another one that is current stays so.
      if (IsCurrent()) SDL_GL_MakeCurrent(window_, nullptr);
      SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool IsCurrent() const override { return SDL_GL_GetCurrentContext() == context_; }

  bool Init(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(why, "video start failed");
    videoStarted_ = true;
    // SDL reads these when it makes the window and the context, so they must be set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    window_ = SDL_CreateWindow("offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16,
                               16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) return Fail(why, "no hidden window");
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) return Fail(why, "no OpenGL 3.3 core context");
    // SDL has just made the new context current without epoxy's wrapper, so epoxy must be told.
    epoxy_handle_external_wglMakeCurrent();
    return true;
  }

 private:
  static bool Fail(std::string& why, const std::string& what) {
    why = what + " (" + SDL_GetError() + ")";
    return false;
  }

  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string& why) {
  auto context = std::make_unique<HiddenWindowContext>();
  if (!context->Init(why)) return nullptr;
  return context;
}

}  // namespace gamelib
