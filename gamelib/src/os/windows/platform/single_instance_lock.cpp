/*
 * Lets one copy of the program run per lock file. Acquire opens or creates the file and tries
 * once, without waiting, for an exclusive lock; the object it returns owns the handle and keeps
 * the lock until destroyed. DefaultSingleInstanceLockPath builds the path from the temporary
 * folder and the session number.
 */
#include "platform/single_instance_lock.h"

#include <windows.h>

#include <string>

#include "core/utf8_path.h"

namespace gamelib {
namespace {

std::string SystemMessage(DWORD code) { return "system error " + std::to_string(code); }

}  // namespace

std::unique_ptr<SingleInstanceLock> SingleInstanceLock::Acquire(const std::filesystem::path& file,
                                                                std::string& why,
                                                                bool& heldByAnother) {
  heldByAnother = false;
  // Full sharing lets a second copy open the file and reach the lock, where it learns that another
  // holds it instead of failing here.
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    why = "cannot open " + Utf8FromPath(file) + ": " + SystemMessage(GetLastError());
    return nullptr;
  }
  OVERLAPPED whole{};
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                  MAXDWORD, &whole)) {
    // Read before CloseHandle, which may change it.
    const DWORD error = GetLastError();
    heldByAnother = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING;
    why = heldByAnother ? "another copy is running (" + Utf8FromPath(file) + " is locked)"
                        : "cannot lock " + Utf8FromPath(file) + ": " + SystemMessage(error);
    CloseHandle(handle);
    return nullptr;
  }
  return std::unique_ptr<SingleInstanceLock>(
      new SingleInstanceLock(reinterpret_cast<std::intptr_t>(handle)));
}

// Closing the handle releases the lock; so does the system when the process ends.
SingleInstanceLock::~SingleInstanceLock() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

std::filesystem::path DefaultSingleInstanceLockPath() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  // A length of 0 means the call failed, and one above MAX_PATH is not accepted; both fall back to
  // the current folder.
  std::filesystem::path dir =
      length > 0 && length <= MAX_PATH ? std::filesystem::path(folder) : std::filesystem::path(".");
  DWORD session = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &session);
  return SingleInstanceLockPath(dir, static_cast<unsigned>(session), "desktop");
}

}  // namespace gamelib
