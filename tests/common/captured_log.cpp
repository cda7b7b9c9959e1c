/*
 * Sends the library's log to a file in the object's own temporary folder and reads that file back
 * on request.
 */
#include "common/captured_log.h"

#include "core/log.h"

namespace gamelib::testing {

CapturedLog::CapturedLog() { OpenLogFile(folder_.Path() / "log.txt"); }

CapturedLog::~CapturedLog() { CloseLogFile(); }

std::string CapturedLog::Text() const {
  const std::vector<uint8_t> bytes = ReadFileBytes(folder_.Path() / "log.txt");
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace gamelib::testing
