#include "os/file_open.h"

namespace gamelib {

std::FILE* OpenFile(const std::filesystem::path& file, const char* mode) {
  return std::fopen(file.c_str(), mode);
}

}  // namespace gamelib
