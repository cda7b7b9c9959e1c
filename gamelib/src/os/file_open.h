// Files opened by path with the path's own characters: on Windows through the wide (UTF-16) API, so
// names outside the system's code page open too.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace gamelib {

// std::fopen with a path; nullptr when the file cannot be opened.
std::FILE* OpenFile(const std::filesystem::path& file, const char* mode);

// Opens a file that may come from anyone for reading in binary. The open itself never waits (a
// FIFO without a writer opens at once), and the type is checked on what was opened, not on the
// name, so a FIFO, device or folder put in the file's place after any earlier check is refused
// too. On success `size` is the opened file's size; on failure the result is nullptr and `error`
// says why ("cannot be opened (why)" or "is not a regular file").
std::FILE* OpenRegularFileForReading(const std::filesystem::path& file, uintmax_t& size,
                                     std::string& error);

}  // namespace gamelib
