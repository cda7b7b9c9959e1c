#include "assets/path_resolve.h"

#include <string>
#include <system_error>

#include "assets/ascii_case.h"
#include "assets/model_loader.h"
#include "core/utf8_path.h"
#include "os/exact_spelling.h"

namespace gamelib {
namespace fs = std::filesystem;
namespace {

bool IsRegularFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// The smallest name in `directory` equal to `name` ignoring ASCII case.
std::optional<std::string> MatchIgnoringCase(const fs::path& directory, const std::string& name) {
  std::error_code error;
  fs::directory_iterator it(directory.empty() ? fs::path(".") : directory, error);
  std::optional<std::string> best;
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    std::string candidate = Utf8FromPath(it->path().filename());
    if (EqualsIgnoringAsciiCase(candidate, name) && (!best || candidate < *best)) {
      best = std::move(candidate);
    }
  }
  return best;
}

}  // namespace

std::optional<fs::path> ResolvePathIgnoringCase(const fs::path& path) {
  if (IsRegularFile(path) && ExistsSpeltExactly(path)) return path;
  fs::path resolved = path.root_path();
  for (const fs::path& component : path.relative_path()) {
    const std::string name = Utf8FromPath(component);
    if (name.empty() || name == ".") continue;
    fs::path next = resolved / component;
    // ".." is left to the file system, which knows where it leads.
    if (name != ".." && !ExistsSpeltExactly(next)) {
      const std::optional<std::string> match = MatchIgnoringCase(resolved, name);
      if (!match) return std::nullopt;
      next = resolved / PathFromUtf8(*match);
    }
    resolved = std::move(next);
  }
  if (!IsRegularFile(resolved)) return std::nullopt;
  return resolved;
}

std::optional<fs::path> ResolveModelRelativePath(const fs::path& folder, std::string_view name) {
  std::string relative(name);
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  if (relative.empty()) return std::nullopt;
  // An absolute name replaces the folder, as it would on any file system.
  return ResolvePathIgnoringCase(folder / PathFromUtf8(relative));
}

}  // namespace gamelib
