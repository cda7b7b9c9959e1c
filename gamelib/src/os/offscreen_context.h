// An OpenGL 3.3 core context with nothing to show on, made current on the calling thread: for
// drawing into framebuffers without a display (tests, benchmarks, tools).
#pragma once

#include <memory>

namespace gamelib {

class OffscreenContext {
 public:
  // nullptr, with a log line saying why, when the system has no such context to give.
  static std::unique_ptr<OffscreenContext> Create();
  virtual ~OffscreenContext() = default;
  virtual bool IsCurrent() const = 0;
};

}  // namespace gamelib
