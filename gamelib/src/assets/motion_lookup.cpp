// The motions beside a model: "<folder>/<model name without its last extension><k, 3 digits>*.vmd".
#include <cstdio>
#include <string>
#include <system_error>

#include "assets/ascii_case.h"
#include "assets/model_loader.h"
#include "core/utf8_path.h"

namespace gamelib {
namespace fs = std::filesystem;
namespace {

// File names in the order the file system lists them (readdir order, unsorted): "the first file
// that matches" means the first in this order, as on the models' home system.
std::vector<std::string> ListFiles(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError)) names.push_back(Utf8FromPath(it->path().filename()));
  }
  return names;
}

std::string NameWithoutLastExtension(const fs::path& file) {
  const std::string name = Utf8FromPath(file.filename());
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

bool MatchesMotionPattern(std::string_view name, std::string_view prefix) {
  constexpr std::string_view kExtension = ".vmd";
  return name.size() >= prefix.size() + kExtension.size() &&
         StartsWithIgnoringAsciiCase(name, prefix) && EndsWithIgnoringAsciiCase(name, kExtension);
}

}  // namespace

std::vector<fs::path> FindMotionsBeside(const fs::path& modelFile) {
  const fs::path folder = modelFile.parent_path();
  const std::string base = NameWithoutLastExtension(modelFile);
  const std::vector<std::string> names = ListFiles(folder);
  std::vector<fs::path> motions;
  // Every k needs a file of its own (below 1000), so the number of files bounds the search.
  for (size_t k = 0; k <= names.size(); ++k) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%03zu", k);
    const std::string prefix = base + digits;
    const std::string* found = nullptr;
    for (const std::string& name : names) {
      if (MatchesMotionPattern(name, prefix)) {
        found = &name;
        break;
      }
    }
    if (found == nullptr) break;
    motions.push_back(folder / PathFromUtf8(*found));
  }
  return motions;
}

}  // namespace gamelib
