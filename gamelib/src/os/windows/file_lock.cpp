/*
 * Locks a file so that one holder at a time has it, and finds the folder where such files go.
 * Acquire opens or creates the file, checks what the handle really refers to, then locks it; the
 * FileLock it returns owns that handle, so the lock lasts as long as the object. LockFolder makes
 * its folder through PrivateFolder, which refuses a file or a link in its place. Failures come
 * back as null or nullopt with the reason in `why`.
 */
#include <windows.h>
// clang-format off
#include <shlobj.h>
// clang-format on

#include <string>

#include "os/os.h"
#include "os/windows/wide_text.h"

namespace gamelib {
namespace {

std::string SystemMessage(DWORD code) { return "system error " + std::to_string(code); }

}  // namespace

std::unique_ptr<FileLock> FileLock::Acquire(const std::filesystem::path& file, std::string& why,
                                            bool& heldByAnother) {
  // Set first, so a failure to open or a wrong kind of file is not taken for a running copy.
  heldByAnother = false;
  // FILE_FLAG_OPEN_REPARSE_POINT: a link in the file's place is opened itself, and refused below.
  HANDLE handle =
      CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    why = "cannot open " + PathText(file) + ": " + SystemMessage(GetLastError());
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information) ||
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) !=
          0) {
    why = "cannot lock " + PathText(file) + ": it is not a regular file";
    CloseHandle(handle);
    return nullptr;
  }
  // Offset zero and the largest length cover the whole file; a range past the end may be locked,
  // so an empty new file works too.
  OVERLAPPED whole{};
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                  MAXDWORD, &whole)) {
    // Saved at once, since CloseHandle and the building of the text may change the last error.
    const DWORD error = GetLastError();
    heldByAnother = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING;
    why = heldByAnother ? "another copy is running (" + PathText(file) + " is locked)"
                        : "cannot lock " + PathText(file) + ": " + SystemMessage(error);
    CloseHandle(handle);
    return nullptr;
  }
  return std::unique_ptr<FileLock>(new FileLock(reinterpret_cast<std::intptr_t>(handle)));
}

// Closing the handle releases the lock; so does the system when the process ends.
FileLock::~FileLock() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

std::optional<std::filesystem::path> PrivateFolder(const std::filesystem::path& folder,
                                                   std::string& why) {
  // A name that already exists passes here even if it is a file; the attributes below decide.
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    why = "cannot make " + PathText(folder) + ": " + SystemMessage(GetLastError());
    return std::nullopt;
  }
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    why = PathText(folder) + " is not a folder; it is not used";
    return std::nullopt;
  }
  return folder;
}

std::optional<std::filesystem::path> LockFolder(std::string& why) {
  // The known folder, not %TEMP%: every process of the session must find the same lock, whatever
  // its environment.
  PWSTR known = nullptr;
  if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &known))) {
    // Needed after a failure too; freeing null does nothing.
    CoTaskMemFree(known);
    why = "the local application-data folder is unknown";
    return std::nullopt;
  }
  const std::filesystem::path folder = std::filesystem::path(known) / L"gamelib";
  CoTaskMemFree(known);
  return PrivateFolder(folder, why);
}

unsigned LockOwnerId() {
  DWORD session = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &session);
  return static_cast<unsigned>(session);
}

std::string DisplayName() { return "desktop"; }

}  // namespace gamelib
