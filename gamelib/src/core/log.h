// The library's log: one line per event, to the file opened with OpenLogFile ("Log.txt" once the
// library is initialised) or to standard error before that, e.g. in the command-line tools.
// Thread-safe; each line gets a time stamp in milliseconds since the log was opened.
#pragma once

#include <filesystem>
#include <string_view>

namespace gamelib {

// Replaces the file's contents. Returns false (and keeps logging to stderr, saying why) if it
// cannot be made: a link, FIFO or folder in its place is refused, never followed or waited on.
bool OpenLogFile(const std::filesystem::path& path);
void CloseLogFile();
// Silences logging to stderr while no file is open (tests and tools that print JSON use it).
void SetLogToStderr(bool enabled);

void LogLine(std::string_view line);

}  // namespace gamelib
