/*
 * Builds a GL program from source parts: each stage is compiled, both are attached and linked, and
 * the bare name goes to the caller, who then has to delete it. Until then GlName holders own every
 * object, so each early return cleans up after itself.
 */
#include "render/gl_program.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/log.h"
#include "render/gl_name.h"

namespace gamelib {

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // At least one byte, since GL reports a length of 0 when there is no message.
  std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
  if (isProgram) {
    glGetProgramInfoLog(object, length, nullptr, log.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, log.data());
  }
  // Going through the C string drops the terminating null that GL counts in the length.
  return log.c_str();
}

// The compiled shader, or none after logging why.
GlShader Compile(std::string_view name, GLenum stage, std::initializer_list<const char*> parts) {
  GlShader shader(glCreateShader(stage));
  const std::vector<const char*> sources(parts);
  // Null lengths mean that each part must be null-terminated.
  glShaderSource(shader.get(), static_cast<GLsizei>(sources.size()), sources.data(), nullptr);
  glCompileShader(shader.get());
  GLint ok = GL_FALSE;
  glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    LogLine(std::string("Shader ") + std::string(name) +
            (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
            " does not compile: " + InfoLog(shader.get(), false));
    return {};
  }
  return shader;
}

bool Link(std::string_view name, GLuint program) {
  glLinkProgram(program);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return true;
  LogLine("Shader " + std::string(name) + " does not link: " + InfoLog(program, true));
  return false;
}

}  // namespace

unsigned BuildProgram(std::string_view name, std::initializer_list<const char*> vertexParts,
                      std::initializer_list<const char*> fragmentParts) {
  // Both stages are compiled before either is checked, so one run logs the errors of both.
  const GlShader vertex = Compile(name, GL_VERTEX_SHADER, vertexParts);
  const GlShader fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentParts);
  if (!vertex || !fragment) return 0;
  GlProgram program = GlProgram::Make();
  glAttachShader(program.get(), vertex.get());
  glAttachShader(program.get(), fragment.get());
  if (!Link(name, program.get())) return 0;
  // The shaders go here; the program keeps what it was linked from.
  return program.Release();
}

}  // namespace gamelib
