// GlDebugOutput: the current context's own messages about what it was asked to do (KHR_debug,
// core in GL 4.3) sent to the log, and a count of the GL errors raised, for a test to check
// after every frame.
//
//   auto debug = GlDebugOutput::Start();     // context current; one per context
//   ... draw a frame ...
//   EXPECT_EQ(debug->TakeErrors(), 0);
//
// Where the context lacks KHR_debug, only glGetError is consulted. Stop it (destroy it) while
// its context is current.
#pragma once

#include <atomic>
#include <memory>

namespace gamelib {

class GlDebugOutput {
 public:
  static std::unique_ptr<GlDebugOutput> Start();
  ~GlDebugOutput();
  GlDebugOutput(const GlDebugOutput&) = delete;
  GlDebugOutput& operator=(const GlDebugOutput&) = delete;

  // Whether the driver's messages are received; else only glGetError is read.
  bool HasDebugMessages() const { return messages_; }
  // GL errors since the last call: those the driver reported as messages and those glGetError
  // holds (which it clears).
  int TakeErrors();

  // For the driver's callback.
  void Receive(unsigned type, unsigned severity, const char* message);

 private:
  GlDebugOutput() = default;
  bool messages_ = false;
  std::atomic<int> reportedErrors_{0};
};

}  // namespace gamelib
