/*
 * Tells epoxy that the WGL context was switched outside its own calls.
 */
#include <epoxy/wgl.h>

#include "os/os.h"

namespace gamelib {

void NoteContextMadeCurrent() { epoxy_handle_external_wglMakeCurrent(); }

}  // namespace gamelib
