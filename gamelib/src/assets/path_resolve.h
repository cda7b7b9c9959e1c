// Finding a file whose name may differ in ASCII case from the one asked for, one path component
// at a time, as the models' home file system would find it.
#pragma once

#include <filesystem>
#include <optional>

namespace gamelib {

// `path` itself when it exists; otherwise each component that does not exist is replaced by the
// first entry of its directory (in sorted order) equal to it ignoring ASCII case. nullopt when
// some component has no match or the result is not a regular file.
std::optional<std::filesystem::path> ResolvePathIgnoringCase(const std::filesystem::path& path);

}  // namespace gamelib
