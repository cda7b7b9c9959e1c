// Running ffmpeg and ffprobe, out of reach of the Ctrl+C typed at our terminal (so that we can
// finish the video), their output kept in a temporary file for the error message. One file per
// system: child_process.cpp (POSIX: posix_spawn, a process group of its own) and
// child_process_windows.cpp (CreateProcessW, a console of its own).
//
//   if (FindProgram("ffmpeg").empty()) ...;              // say so before rendering
//   ChildProcess ffmpeg;
//   ffmpeg.Start({"ffmpeg", ..., PassedFileName(part)}, true, error, {partFile, part});
//   ffmpeg.WriteAll(frame, bytes);
//   ffmpeg.Wait(messages);
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace render_scene {

// Where `program` ("ffmpeg") is found: on PATH; on Windows `program`.exe beside render-scene.exe
// first, then on PATH. Empty when it is nowhere.
std::filesystem::path FindProgram(const std::string& program);
// What to tell a user whose system has no `program` where FindProgram looks.
std::string MissingProgramMessage(const std::string& program);

// `file` as an ffmpeg input or output name that is always read as a file, never as a protocol
// ("mix:1.mp4") or an option ("-a.wav").
std::string FfmpegFileName(const std::filesystem::path& file);

// The file a child writes its result into: made here (gamelib::engine::CreateFileForWriting, so
// never a link or a FIFO), open as `file` at `path`.
struct PassedFile {
  std::FILE* file = nullptr;
  std::filesystem::path path;
};
// The ffmpeg name under which the child started with the PassedFile at `path` writes it: the
// descriptor handed over on POSIX, the path itself on Windows (whose name is held meanwhile).
std::string PassedFileName(const std::filesystem::path& path);

class ChildProcess {
 public:
  ChildProcess();
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv[0] (found as FindProgram finds it); with `pipeInput` its standard input is a pipe
  // written through WriteAll. A `passed` file is taken over (closed here, whatever happens) and
  // reaches the program under PassedFileName. False with `error` when it cannot start.
  bool Start(const std::vector<std::string>& argv, bool pipeInput, std::string& error,
             PassedFile passed = {});
  // False when the program has stopped reading (it failed; Wait says why).
  bool WriteAll(const void* bytes, size_t size);
  // Closes its input and waits for it to end: true when it exited with 0. `output` gets what it
  // printed (standard output and error), at most the last few kilobytes.
  bool Wait(std::string& output);

 private:
  struct Handles;  // the system's own
  std::unique_ptr<Handles> handles_;
};

}  // namespace render_scene
