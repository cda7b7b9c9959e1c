#include "assets/path_resolve.h"

#include <algorithm>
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

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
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

// `base / relative` with each component that does not exist replaced by its match ignoring ASCII
// case; nullopt when some component has none. The result may be of any file type.
std::optional<fs::path> MatchComponents(fs::path resolved, const fs::path& relative) {
  for (const fs::path& component : relative) {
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
  return resolved;
}

// "C:" as the first component of a name: a drive, which makes the name absolute where models are
// made.
bool StartsWithDrive(const fs::path& name) {
  const std::string first =
      name.begin() == name.end() ? std::string() : Utf8FromPath(*name.begin());
  return first.size() == 2 && first[1] == ':';
}

// True when `path` is `folder` or lies below it, component by component.
bool IsWithin(const fs::path& folder, const fs::path& path) {
  return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first ==
         folder.end();
}

// A folder as an absolute path without ".", ".." or a trailing separator.
fs::path PlainFolder(const fs::path& folder) {
  std::error_code error;
  fs::path plain = fs::absolute(folder.empty() ? fs::path(".") : folder, error).lexically_normal();
  if (plain.has_relative_path() && plain.filename().empty()) plain = plain.parent_path();
  return plain;
}

// True when `path`, with every symbolic link followed, lies in `folder` or below it.
bool StaysInsideThroughLinks(const fs::path& folder, const fs::path& path) {
  std::error_code error;
  const fs::path realFolder = fs::canonical(folder, error);
  if (error) return false;
  const fs::path realPath = fs::canonical(path, error);
  return !error && IsWithin(realFolder, realPath);
}

}  // namespace

std::optional<fs::path> ResolvePathIgnoringCase(const fs::path& path) {
  if (IsRegularFile(path) && ExistsSpeltExactly(path)) return path;
  std::optional<fs::path> resolved = MatchComponents(path.root_path(), path.relative_path());
  if (!resolved || !IsRegularFile(*resolved)) return std::nullopt;
  return resolved;
}

std::optional<fs::path> ResolveModelRelativePath(const fs::path& modelFolder, std::string_view name,
                                                 std::string& why) {
  std::string relative(name);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  const fs::path given = PathFromUtf8(relative);
  if (given.has_root_path() || StartsWithDrive(given)) {
    why = "is an absolute path";
    return std::nullopt;
  }
  // "." and ".." are taken by name, before the disk is looked at, as the models' home system does.
  const fs::path folder = PlainFolder(modelFolder);
  const fs::path wanted = (folder / given).lexically_normal();
  if (!IsWithin(folder, wanted)) {
    why = "leads out of the model's folder";
    return std::nullopt;
  }
  const std::optional<fs::path> file = MatchComponents(folder, wanted.lexically_relative(folder));
  if (!file || !Exists(*file)) {
    why = kNameNotFound;
    return std::nullopt;
  }
  if (!StaysInsideThroughLinks(folder, *file)) {
    why = "leads out of the model's folder through a symbolic link";
    return std::nullopt;
  }
  if (!IsRegularFile(*file)) {
    why = "is not a regular file";
    return std::nullopt;
  }
  return file;
}

}  // namespace gamelib
