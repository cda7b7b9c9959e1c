#include "os/file_open.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>
#include <system_error>

namespace gamelib {

std::FILE* OpenFile(const std::filesystem::path& file, const char* mode) {
  const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(file.c_str(), wideMode.c_str());
}

std::FILE* OpenRegularFileForReading(const std::filesystem::path& file, uintmax_t& size,
                                     std::string& error) {
  // Opening never waits here: a pipe with no free instance fails at once. The backup-semantics
  // flag lets a folder open, so that it is refused below with the same reason as on Linux.
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = "cannot be opened (" +
            std::system_category().message(static_cast<int>(GetLastError())) + ")";
    return nullptr;
  }
  // Pipes, consoles and devices such as NUL are not disk files; a folder is one, by its attributes.
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(handle);
    error = "is not a regular file";
    return nullptr;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (descriptor == -1) {
    CloseHandle(handle);
    error = "cannot be opened";
    return nullptr;
  }
  std::FILE* stream = _fdopen(descriptor, "rb");
  if (stream == nullptr) {
    _close(descriptor);  // closes the handle too
    error = "cannot be opened";
    return nullptr;
  }
  size = (uintmax_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
  return stream;
}

}  // namespace gamelib
