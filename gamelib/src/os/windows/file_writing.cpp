#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>
#include <system_error>

#include "os/os.h"

namespace gamelib {

std::FILE* CreateFileForWriting(const std::filesystem::path& file, std::string& error) {
  // OPEN_ALWAYS without truncation: nothing is cut before the opened file is known to be a regular
  // one. FILE_FLAG_OPEN_REPARSE_POINT: a link in the file's place is opened itself (and refused
  // below), never written through.
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = "cannot be created (" +
            std::system_category().message(static_cast<int>(GetLastError())) + ")";
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information) ||
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) !=
          0) {
    CloseHandle(handle);
    error = "is not a regular file";
    return nullptr;
  }
  if (!SetEndOfFile(handle)) {
    error = "cannot be created (" +
            std::system_category().message(static_cast<int>(GetLastError())) + ")";
    CloseHandle(handle);
    return nullptr;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (descriptor == -1) {
    CloseHandle(handle);
    error = "cannot be created";
    return nullptr;
  }
  std::FILE* stream = _fdopen(descriptor, "wb");
  if (stream == nullptr) {
    _close(descriptor);  // closes the handle too
    error = "cannot be created";
  }
  return stream;
}

std::FILE* CreateNewFileForWriting(const std::filesystem::path& file, std::string& error) {
  // CREATE_NEW: refused when anything, a link included, already stands at the name.
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD why = GetLastError();
    error =
        why == ERROR_FILE_EXISTS || why == ERROR_ALREADY_EXISTS
            ? "already exists"
            : "cannot be created (" + std::system_category().message(static_cast<int>(why)) + ")";
    return nullptr;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (descriptor == -1) {
    CloseHandle(handle);
    error = "cannot be created";
    return nullptr;
  }
  std::FILE* stream = _fdopen(descriptor, "wb");
  if (stream == nullptr) {
    _close(descriptor);  // closes the handle too
    error = "cannot be created";
  }
  return stream;
}

}  // namespace gamelib
