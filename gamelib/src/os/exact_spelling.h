// Whether a path names an existing entry spelt exactly as given. Linux file systems tell names
// apart by case, so any existing path is; on Windows an entry of another case answers too, and the
// stored names are compared.
#pragma once

#include <filesystem>

namespace gamelib {

bool ExistsSpeltExactly(const std::filesystem::path& path);

}  // namespace gamelib
