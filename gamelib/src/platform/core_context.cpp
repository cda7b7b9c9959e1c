/*
 * Tries 4.5 and then 3.3, setting the attributes before each attempt because SDL reads them when
 * it creates a context; null means both versions were refused.
 */
#include "platform/core_context.h"

namespace gamelib {

SDL_GLContext CreateCoreContext(SDL_Window* window) {
  constexpr int kVersions[][2] = {{4, 5}, {3, 3}};
  for (const auto& version : kVersions) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, version[0]);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, version[1]);
    if (SDL_GLContext context = SDL_GL_CreateContext(window)) return context;
  }
  return nullptr;
}

}  // namespace gamelib
