#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>
#include <system_error>

#include "os/os.h"
#include "os/windows/wide_text.h"

namespace gamelib {

namespace {

std::string OpenFailure() {
  return "cannot be opened (" + std::system_category().message(static_cast<int>(GetLastError())) +
         ")";
}

// Opening never waits here: a pipe with no free instance fails at once. The backup-semantics
// flag lets a folder open, so that it is refused with the same reason as on Linux.
HANDLE OpenForReading(const std::filesystem::path& file) {
  return CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The path the system reached `handle` by, every link followed; empty when it cannot tell.
std::wstring FinalPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length);
  }
}

bool IsWithin(const std::wstring& folder, const std::wstring& file) {
  if (folder.empty() || file.size() <= folder.size()) return false;
  if (CompareStringOrdinal(folder.data(), static_cast<int>(folder.size()), file.data(),
                           static_cast<int>(folder.size()), TRUE) != CSTR_EQUAL) {
    return false;
  }
  return folder.back() == L'\\' || file[folder.size()] == L'\\';
}

// A stream on `handle` when it is a regular disk file; closes it otherwise.
std::FILE* RegularFileStream(HANDLE handle, uintmax_t& size, std::string& error) {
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

}  // namespace

std::FILE* OpenRegularFileForReading(const std::filesystem::path& file, uintmax_t& size,
                                     std::string& error) {
  HANDLE handle = OpenForReading(file);
  if (handle == INVALID_HANDLE_VALUE) {
    error = OpenFailure();
    return nullptr;
  }
  return RegularFileStream(handle, size, error);
}

std::unique_ptr<OpenFolder> OpenFolder::Open(const std::filesystem::path& folder,
                                             std::string& error) {
  const std::filesystem::path path = folder.empty() ? std::filesystem::path(L".") : folder;
  HANDLE handle = OpenForReading(path);
  if (handle == INVALID_HANDLE_VALUE) {
    error = OpenFailure();
    return nullptr;
  }
  return std::unique_ptr<OpenFolder>(new OpenFolder(reinterpret_cast<std::intptr_t>(handle), path));
}

OpenFolder::~OpenFolder() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

std::FILE* OpenFolder::OpenRegularFileForReading(const std::filesystem::path& relative,
                                                 uintmax_t& size, std::string& error) const {
  HANDLE handle = OpenForReading(path_ / relative);
  if (handle == INVALID_HANDLE_VALUE) {
    error = OpenFailure();
    return nullptr;
  }
  // Checked on what was opened: a name swapped for a link after any earlier check shows here.
  if (!IsWithin(FinalPath(reinterpret_cast<HANDLE>(handle_)), FinalPath(handle))) {
    CloseHandle(handle);
    error = std::string(kLeadsOutOfFolder);
    return nullptr;
  }
  return RegularFileStream(handle, size, error);
}

}  // namespace gamelib
