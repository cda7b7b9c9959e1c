// What the readers and writers of files ask of an opened descriptor before using it.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace gamelib {

// True, with `opened` filled, when `descriptor` is a regular file; else closes it and says so in
// `error`.
inline bool KeptIfRegularFile(int descriptor, struct stat& opened, std::string& error) {
  if (fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode)) return true;
  close(descriptor);
  error = "is not a regular file";
  return false;
}

}  // namespace gamelib
