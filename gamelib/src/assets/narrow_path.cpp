// Narrow paths as the models' home system reads them: in the library's code page, with '\' or '/'
// between components.
#include <algorithm>
#include <system_error>

#include "assets/model_loader.h"
#include "core/text.h"
#include "core/utf8_path.h"

namespace gamelib {

int LibraryCodePage(int oemCodePage) {
  switch (oemCodePage) {
    case 936:
    case 949:
    case 950:
    case 1252:
    case 32764:
      return oemCodePage;
    default:
      return 932;
  }
}

std::filesystem::path NarrowPathToFileSystem(const char* path, int codePage) {
  if (path == nullptr) return {};
  // Decoded before splitting: in Shift-JIS, 0x5C is also the second byte of characters like "ソ".
  std::string utf8 = CodePageToUtf8(codePage, path);
  std::replace(utf8.begin(), utf8.end(), '\\', '/');
  std::filesystem::path result = PathFromUtf8(utf8);
  result.make_preferred();  // Windows shows its own separator; elsewhere a no-op
  if (result.is_relative()) {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (!error) result = current / result;
  }
  return result;
}

}  // namespace gamelib
