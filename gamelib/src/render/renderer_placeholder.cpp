/*
 * Creating a renderer here yields a null pointer, so callers must check it.
 */
#include "render/renderer.h"

namespace gamelib {

std::unique_ptr<Renderer> Renderer::Create() { return nullptr; }

}  // namespace gamelib
