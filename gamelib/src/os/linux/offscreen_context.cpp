// Offscreen contexts on Mesa's surfaceless EGL platform: no display server needed.
#include <epoxy/egl.h>

#include <cstdio>
#include <string>

#include "os/os.h"

namespace gamelib {
namespace {

// Call straight after the failed step, because eglGetError tells only of this thread's latest EGL
// call. A step that fails without an EGL error, such as an empty config list, reads 0x3000
// (EGL_SUCCESS).
std::string Failure(const std::string& what) {
  char code[32];
  std::snprintf(code, sizeof code, " (EGL error 0x%x)", static_cast<unsigned>(eglGetError()));
  return what + code;
}

// The first config that can back an OpenGL context; surfaceless contexts draw only into FBOs,
// so any surface type will do (the default would ask for windows, which this display lacks).
EGLConfig ChooseConfig(EGLDisplay display) {
  const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // eglChooseConfig also succeeds when nothing matches, leaving the count at 0.
  if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1) return nullptr;
  return config;
}

// Init does the work that can fail, after construction. Both members start at their EGL_NO_
// values, so the destructor can run after a failure at any step.
class SurfacelessEglContext final : public OffscreenContext {
 public:
  ~SurfacelessEglContext() override {
    if (context_ == EGL_NO_CONTEXT) return;
    // A current context would only be marked for deletion, so it is released first. The display
    // stays initialized: EGL hands out the same one for the same arguments, and terminating it
    // would hit other contexts on it.
    if (IsCurrent()) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
  }

  bool IsCurrent() const override { return eglGetCurrentContext() == context_; }

  bool Init(std::string& why) {
    // EGL_NO_DISPLAY asks for the client extensions, which can be read before any display exists.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
      return Fail(why, "EGL_MESA_platform_surfaceless is missing");
    }
    display_ =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display_ == EGL_NO_DISPLAY) return Fail(why, "no surfaceless display");
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display_, &major, &minor)) return Fail(why, "eglInitialize failed");
    // The bound API is per-thread state that starts as OpenGL ES, so this must come before
    // eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_API)) return Fail(why, "OpenGL is not available through EGL");
    EGLConfig config = ChooseConfig(display_);
    if (!config) return Fail(why, "no OpenGL config");
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        3,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
    if (context_ == EGL_NO_CONTEXT) return Fail(why, "no OpenGL 3.3 core context");
    // Without surfaces there is no default framebuffer; callers must bind an FBO before drawing.
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
      return Fail(why, "eglMakeCurrent failed");
    }
    return true;
  }

 private:
  static bool Fail(std::string& why, const std::string& what) {
    why = Failure(what);
    return false;
  }

  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
};

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string& why) {
  auto context = std::make_unique<SurfacelessEglContext>();
  // When eglMakeCurrent was the step that failed, destroying the object here also frees the
  // context already created.
  if (!context->Init(why)) return nullptr;
  return context;
}

}  // namespace gamelib
