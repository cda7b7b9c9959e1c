// Contexts made current by SDL rather than through the GL function loader.
#pragma once

namespace gamelib {

// Tells the GL function loader that another context became current on this thread: on Windows its
// function pointers belong to a context.
void NoteContextMadeCurrent();

}  // namespace gamelib
