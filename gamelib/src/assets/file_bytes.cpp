#include "assets/file_bytes.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <system_error>

#include "os/file_open.h"

namespace gamelib {

bool ReadFileBytes(const std::filesystem::path& file, uintmax_t maxBytes,
                   std::vector<uint8_t>& bytes, std::string& error) {
  // Only a regular file is opened: opening a FIFO would wait for a writer, and a device has no
  // end.
  std::error_code statusError;
  const std::filesystem::file_status status = std::filesystem::status(file, statusError);
  if (statusError) {
    error = "cannot be read (" + statusError.message() + ")";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = "is not a regular file";
    return false;
  }
  std::error_code sizeError;
  const uintmax_t size = std::filesystem::file_size(file, sizeError);
  if (sizeError) {
    error = "cannot be read (" + sizeError.message() + ")";
    return false;
  }
  if (size > maxBytes) {
    error = "is larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(OpenFile(file, "rb"), &std::fclose);
  if (!stream) {
    error = "cannot be opened";
    return false;
  }
  // The same check on what was opened, should the name have been replaced in between.
  struct stat opened {};
  if (fstat(fileno(stream.get()), &opened) != 0 || !S_ISREG(opened.st_mode)) {
    error = "is not a regular file";
    return false;
  }
  bytes.resize(static_cast<size_t>(size));
  const size_t read = std::fread(bytes.data(), 1, bytes.size(), stream.get());
  if (read != bytes.size() || std::ferror(stream.get()) != 0) {
    error = "cannot be read to its end";
    return false;
  }
  return true;
}

}  // namespace gamelib
