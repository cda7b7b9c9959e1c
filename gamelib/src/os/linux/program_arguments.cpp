/*
 * Copies argv unchanged, program name included; argc sets the length.
 */
#include "os/os.h"

namespace gamelib {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace gamelib
