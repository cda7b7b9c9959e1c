#include "os/context_switch.h"

namespace gamelib {

void NoteContextMadeCurrent() {}

}  // namespace gamelib
