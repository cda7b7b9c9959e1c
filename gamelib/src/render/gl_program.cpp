#include "render/gl_program.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/log.h"

namespace gamelib {

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
  if (isProgram) {
    glGetProgramInfoLog(object, length, nullptr, log.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, log.data());
  }
  return log.c_str();
}

GLuint Compile(std::string_view name, GLenum stage, std::initializer_list<const char*> parts) {
  const GLuint shader = glCreateShader(stage);
  const std::vector<const char*> sources(parts);
  glShaderSource(shader, static_cast<GLsizei>(sources.size()), sources.data(), nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    LogLine(std::string("Shader ") + std::string(name) +
            (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
            " does not compile: " + InfoLog(shader, false));
    glDeleteShader(shader);
    return 0;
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
  const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexParts);
  const GLuint fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentParts);
  GLuint program = 0;
  if (vertex && fragment) {
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    if (!Link(name, program)) {
      glDeleteProgram(program);
      program = 0;
    }
  }
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  return program;
}

}  // namespace gamelib
