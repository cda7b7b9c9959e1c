#include "assets/file_bytes.h"

#include <memory>
#include <system_error>

#include "os/os.h"

namespace gamelib {

bool ReadOpenedFile(std::FILE* opened, uintmax_t size, uintmax_t maxBytes,
                    std::vector<uint8_t>& bytes, std::string& error) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(opened, &std::fclose);
  if (size > maxBytes) {
    error = "is larger than " + std::to_string(maxBytes) + " bytes";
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

bool ReadFileBytes(const std::filesystem::path& file, uintmax_t maxBytes,
                   std::vector<uint8_t>& bytes, std::string& error) {
  // What the name shows is checked first, so that a FIFO or a device is normally not even opened.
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
  // The open checks again what it opened, should the name have been replaced in between, and the
  // size is that of the opened file.
  uintmax_t size = 0;
  std::FILE* stream = OpenRegularFileForReading(file, size, error);
  return stream != nullptr && ReadOpenedFile(stream, size, maxBytes, bytes, error);
}

}  // namespace gamelib
