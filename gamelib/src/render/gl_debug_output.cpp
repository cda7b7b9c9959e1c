/*
 * Routes the driver's messages through a C callback into the object that Start made, which counts
 * errors and logs. TakeErrors adds what glGetError holds to that count and starts it again from
 * zero.
 */
#include "render/gl_debug_output.h"

#include <epoxy/gl.h>

#include <string>

#include "core/log.h"

namespace gamelib {

namespace {

void GLAPIENTRY OnMessage(GLenum /*source*/, GLenum type, GLuint /*id*/, GLenum severity,
                          GLsizei /*length*/, const GLchar* message, const void* user) {
  static_cast<GlDebugOutput*>(const_cast<void*>(user))->Receive(type, severity, message);
}

}  // namespace

std::unique_ptr<GlDebugOutput> GlDebugOutput::Start() {
  std::unique_ptr<GlDebugOutput> output(new GlDebugOutput());
  // epoxy gives the version as 10 * major + minor, so 43 is GL 4.3.
  output->messages_ = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug");
  if (output->messages_) {
    glEnable(GL_DEBUG_OUTPUT);
    // Reported while the call that caused it is still on the stack.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    // The driver keeps this raw pointer; it stays valid when the unique_ptr moves, and the
    // destructor unregisters it.
    glDebugMessageCallback(OnMessage, output.get());
  }
  return output;
}

GlDebugOutput::~GlDebugOutput() {
  if (!messages_) return;
  glDebugMessageCallback(nullptr, nullptr);
  glDisable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
  glDisable(GL_DEBUG_OUTPUT);
}

void GlDebugOutput::Receive(unsigned type, unsigned severity, const char* message) {
  // Counted before the filter below, so an error counts whatever its severity.
  if (type == GL_DEBUG_TYPE_ERROR) reportedErrors_.fetch_add(1);
  if (severity == GL_DEBUG_SEVERITY_NOTIFICATION) return;
  LogLine(std::string(type == GL_DEBUG_TYPE_ERROR ? "GL error: " : "GL says: ") + message);
}

int GlDebugOutput::TakeErrors() {
  int errors = reportedErrors_.exchange(0);
  // Each glGetError call returns and clears one flag, and several may be set.
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
    ++errors;
    if (!messages_) LogLine("GL error " + std::to_string(error));
  }
  return errors;
}

}  // namespace gamelib
