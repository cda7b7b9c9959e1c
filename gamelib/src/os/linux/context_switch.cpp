#include "os/os.h"

namespace gamelib {

void NoteContextMadeCurrent() {}

}  // namespace gamelib
