// The viewer's character path and names beside it, as the Shift-JIS bytes a program hands the
// library, and as UTF-8 for writing the files.
#pragma once

namespace gamelib::testing {

// "那珂ver1.01\那珂ver1.0.1.pmd"
inline constexpr char kCharacterPathSjis[] =
    "\x93\xDF\x89\xCF\x76\x65\x72\x31\x2E\x30\x31\x5C\x93\xDF\x89\xCF\x76\x65\x72\x31\x2E\x30\x2E"
    "\x31\x2E\x70\x6D\x64";
inline constexpr char kCharacterPathUtf8[] = "那珂ver1.01/那珂ver1.0.1.pmd";

}  // namespace gamelib::testing
