// Running ffmpeg and ffprobe: found on PATH, in a process group of their own (so a Ctrl+C at the
// terminal reaches only us, and we can finish the video), their output kept in a temporary file
// for the error message.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace render_scene {

// Whether `program` is an executable file in a folder on PATH.
bool IsOnPath(const std::string& program);

// `file` as an ffmpeg input or output name that is always read as a file, never as a protocol
// ("mix:1.mp4") or an option ("-a.wav").
std::string FfmpegFileName(const std::filesystem::path& file);
// The name under which the program started with a `passedFile` reaches it.
inline constexpr const char* kPassedFileName = "/dev/fd/3";

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv[0]; with `pipeInput` its standard input is a pipe written through WriteAll.
  // A `passedFile` descriptor becomes its descriptor 3 (kPassedFileName). False with `error` when
  // it cannot start.
  bool Start(const std::vector<std::string>& argv, bool pipeInput, std::string& error,
             int passedFile = -1);
  // False when the program has stopped reading (it failed; Wait says why).
  bool WriteAll(const void* bytes, size_t size);
  // Closes its input and waits for it to end: true when it exited with 0. `output` gets what it
  // printed (standard output and error), at most the last few kilobytes.
  bool Wait(std::string& output);

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
};

}  // namespace render_scene
