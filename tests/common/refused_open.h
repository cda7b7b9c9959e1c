// Checks that a file that is not a regular file is refused by the open for untrusted files.
#pragma once

#include <filesystem>
#include <string>

namespace gamelib::testing {

// Expects OpenRegularFileForReading to give no stream for `file`, and `error` as its reason.
void ExpectOpenRefused(const std::filesystem::path& file, const std::string& error);

}  // namespace gamelib::testing
