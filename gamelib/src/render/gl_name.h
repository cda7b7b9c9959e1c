// GlName: one OpenGL object name, deleted with the right glDelete* when its holder goes.
//
//   GlTexture texture = GlTexture::Make();   // glGenTextures
//   glBindTexture(GL_TEXTURE_2D, texture.get());
//   texture = {};                            // deleted here, or when `texture` goes
//
// Move-only. Deleting needs the context the object was made in current; where it may no longer
// be (a context that went first), Release() gives the name up without deleting it.
#pragma once

#include <epoxy/gl.h>

#include <utility>

namespace gamelib {

template <typename Kind>
class GlName {
 public:
  GlName() = default;
  explicit GlName(GLuint name) : name_(name) {}
  // A new object of this kind.
  static GlName Make() { return GlName(Kind::Generate()); }
  ~GlName() { Reset(); }
  GlName(GlName&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
  GlName& operator=(GlName&& other) noexcept {
    if (this != &other) {
      Reset();
      name_ = std::exchange(other.name_, 0);
    }
    return *this;
  }
  GlName(const GlName&) = delete;
  GlName& operator=(const GlName&) = delete;

  GLuint get() const { return name_; }
  explicit operator bool() const { return name_ != 0; }
  void Reset() {
    if (name_ != 0) Kind::Delete(std::exchange(name_, 0));
  }
  GLuint Release() { return std::exchange(name_, 0); }

 private:
  GLuint name_ = 0;
};

namespace gl_kind {
struct Texture {
  static GLuint Generate() {
    GLuint n = 0;
    glGenTextures(1, &n);
    return n;
  }
  static void Delete(GLuint n) { glDeleteTextures(1, &n); }
};
struct Buffer {
  static GLuint Generate() {
    GLuint n = 0;
    glGenBuffers(1, &n);
    return n;
  }
  static void Delete(GLuint n) { glDeleteBuffers(1, &n); }
};
struct Framebuffer {
  static GLuint Generate() {
    GLuint n = 0;
    glGenFramebuffers(1, &n);
    return n;
  }
  static void Delete(GLuint n) { glDeleteFramebuffers(1, &n); }
};
struct Renderbuffer {
  static GLuint Generate() {
    GLuint n = 0;
    glGenRenderbuffers(1, &n);
    return n;
  }
  static void Delete(GLuint n) { glDeleteRenderbuffers(1, &n); }
};
struct VertexArray {
  static GLuint Generate() {
    GLuint n = 0;
    glGenVertexArrays(1, &n);
    return n;
  }
  static void Delete(GLuint n) { glDeleteVertexArrays(1, &n); }
};
struct Sampler {
  static GLuint Generate() {
    GLuint n = 0;
    glGenSamplers(1, &n);
    return n;
  }
  static void Delete(GLuint n) { glDeleteSamplers(1, &n); }
};
struct Program {
  static GLuint Generate() { return glCreateProgram(); }
  static void Delete(GLuint n) { glDeleteProgram(n); }
};
// Made with glCreateShader(stage) and adopted: GlShader shader(glCreateShader(GL_VERTEX_SHADER)).
struct Shader {
  static void Delete(GLuint n) { glDeleteShader(n); }
};
}  // namespace gl_kind

using GlTexture = GlName<gl_kind::Texture>;
using GlBuffer = GlName<gl_kind::Buffer>;
using GlFramebuffer = GlName<gl_kind::Framebuffer>;
using GlRenderbuffer = GlName<gl_kind::Renderbuffer>;
using GlVertexArray = GlName<gl_kind::VertexArray>;
using GlSampler = GlName<gl_kind::Sampler>;
using GlProgram = GlName<gl_kind::Program>;
using GlShader = GlName<gl_kind::Shader>;

}  // namespace gamelib
