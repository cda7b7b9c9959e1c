// Files opened by path with the path's own characters: on Windows through the wide (UTF-16) API, so
// names outside the system's code page open too.
#pragma once

#include <cstdio>
#include <filesystem>

namespace gamelib {

// std::fopen with a path; nullptr when the file cannot be opened.
std::FILE* OpenFile(const std::filesystem::path& file, const char* mode);

}  // namespace gamelib
