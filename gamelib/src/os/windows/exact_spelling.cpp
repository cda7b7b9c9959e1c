#include <windows.h>

#include <string>

#include "os/os.h"

namespace gamelib {
namespace {

// Whether one of the entries the file system finds for `path` is stored as `name`. Folders on
// file systems that tell case apart (a Linux one under Wine, or with case sensitivity switched on)
// may hold several spellings of one name.
bool StoredAs(const std::filesystem::path& path, const std::wstring& name) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool stored = false;
  do {
    // A short 8.3 alias (as in some temporary folders' paths) is a spelling of its own.
    stored = name == found.cFileName || name == found.cAlternateFileName;
  } while (!stored && FindNextFileW(search, &found));
  FindClose(search);
  return stored;
}

}  // namespace

bool ExistsSpeltExactly(const std::filesystem::path& path) {
  std::filesystem::path walked = path.root_path();
  for (const std::filesystem::path& component : path.relative_path()) {
    walked /= component;
    const std::wstring& name = component.native();
    if (name.empty() || name == L"." || name == L"..") continue;
    if (!StoredAs(walked, name)) return false;
  }
  return true;
}

}  // namespace gamelib
