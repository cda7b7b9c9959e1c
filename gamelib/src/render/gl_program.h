// Compiling and linking GLSL programs, with the compiler's messages sent to the log.
#pragma once

#include <initializer_list>
#include <string_view>

namespace gamelib {

// Each shader's source is the concatenation of its parts. Returns the program, or 0 after
// logging the compiler's or linker's message.
unsigned BuildProgram(std::string_view name, std::initializer_list<const char*> vertexParts,
                      std::initializer_list<const char*> fragmentParts);

}  // namespace gamelib
