// The GL context every window of the library draws with: the newest core profile it uses, 4.5
// (clip control for 0..1 depth) or else 3.3, the least it needs.
//
//   SDL_GLContext context = CreateCoreContext(window);   // null: SDL_GetError() says why
#pragma once

#include <SDL.h>

namespace gamelib {

SDL_GLContext CreateCoreContext(SDL_Window* window);

}  // namespace gamelib
