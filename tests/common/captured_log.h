// The library's log written to a temporary file for the life of the object, so a test can read
// the lines the code under test logged.
#pragma once

#include <string>

#include "common/fixtures.h"

namespace gamelib::testing {

class CapturedLog {
 public:
  CapturedLog();
  ~CapturedLog();
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  // Everything logged since the object was made.
  std::string Text() const;

 private:
  TempDir folder_;
};

}  // namespace gamelib::testing
