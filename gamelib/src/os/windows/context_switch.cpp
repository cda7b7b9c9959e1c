#include "os/os.h"

#include <epoxy/wgl.h>

namespace gamelib {

void NoteContextMadeCurrent() { epoxy_handle_external_wglMakeCurrent(); }

}  // namespace gamelib
