#include "assets/path_resolve.h"

#include <algorithm>
#include <functional>
#include <system_error>

#include "assets/ascii_case.h"
#include "assets/file_bytes.h"
#include "assets/model_loader.h"
#include "core/utf8_path.h"
#include "os/os.h"

namespace gamelib {
namespace fs = std::filesystem;
namespace {

using Matcher = std::function<std::optional<std::string>(const fs::path&, const std::string&)>;

bool IsRegularFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

std::string LowerAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), AsciiLower);
  return text;
}

// Each name in `directory` in lower case -> the smallest entry spelt so.
std::map<std::string, std::string> ListIgnoringCase(const fs::path& directory) {
  std::map<std::string, std::string> names;
  std::error_code error;
  fs::directory_iterator it(directory.empty() ? fs::path(".") : directory, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    std::string candidate = Utf8FromPath(it->path().filename());
    auto [entry, added] = names.try_emplace(LowerAscii(candidate), candidate);
    if (!added && candidate < entry->second) entry->second = std::move(candidate);
  }
  return names;
}

std::optional<std::string> Lookup(const std::map<std::string, std::string>& names,
                                  const std::string& name) {
  const auto found = names.find(LowerAscii(name));
  if (found == names.end()) return std::nullopt;
  return found->second;
}

// `base / relative` with each component that does not exist replaced by its match ignoring ASCII
// case; nullopt when some component has none. The result may be of any file type.
std::optional<fs::path> MatchComponents(fs::path resolved, const fs::path& relative,
                                        const Matcher& match) {
  for (const fs::path& component : relative) {
    const std::string name = Utf8FromPath(component);
    if (name.empty() || name == ".") continue;
    fs::path next = resolved / component;
    // ".." is left to the file system, which knows where it leads.
    if (name != ".." && !ExistsSpeltExactly(next)) {
      const std::optional<std::string> found = match(resolved, name);
      if (!found) return std::nullopt;
      next = resolved / PathFromUtf8(*found);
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

// `path` relative to `folder` with every symbolic link followed, when it stays inside.
std::optional<fs::path> RealPathInside(const fs::path& folder, const fs::path& path) {
  std::error_code error;
  const fs::path realFolder = fs::canonical(folder, error);
  if (error) return std::nullopt;
  const fs::path realPath = fs::canonical(path, error);
  if (error || realPath == realFolder || !IsWithin(realFolder, realPath)) return std::nullopt;
  return realPath.lexically_relative(realFolder);
}

}  // namespace

std::optional<fs::path> ResolvePathIgnoringCase(const fs::path& path) {
  if (Exists(path) && ExistsSpeltExactly(path)) return path;
  const Matcher scan = [](const fs::path& directory, const std::string& name) {
    return Lookup(ListIgnoringCase(directory), name);
  };
  std::optional<fs::path> resolved = MatchComponents(path.root_path(), path.relative_path(), scan);
  if (!resolved || !Exists(*resolved)) return std::nullopt;
  return resolved;
}

ModelFolder::ModelFolder(const fs::path& folder)
    : folder_(PlainFolder(folder)), opened_(OpenFolder::Open(folder_, openError_)) {}

ModelFolder::~ModelFolder() = default;

std::optional<std::string> ModelFolder::MatchIgnoringCase(const fs::path& directory,
                                                          const std::string& name) {
  std::lock_guard lock(mutex_);
  auto listing = listings_.find(directory);
  if (listing == listings_.end()) {
    listing = listings_.emplace(directory, ListIgnoringCase(directory)).first;
  }
  return Lookup(listing->second, name);
}

std::optional<fs::path> ModelFolder::Resolve(std::string_view name, std::string& why) {
  std::string relative(name);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  const fs::path given = PathFromUtf8(relative);
  if (given.has_root_path() || StartsWithDrive(given)) {
    why = "is an absolute path";
    return std::nullopt;
  }
  // "." and ".." are taken by name, before the disk is looked at, as the models' home system does.
  const fs::path wanted = (folder_ / given).lexically_normal();
  if (!IsWithin(folder_, wanted)) {
    why = "leads out of the model's folder";
    return std::nullopt;
  }
  const std::optional<fs::path> file =
      MatchComponents(folder_, wanted.lexically_relative(folder_),
                      [this](const fs::path& directory, const std::string& component) {
                        return MatchIgnoringCase(directory, component);
                      });
  if (!file || !Exists(*file)) {
    why = kNameNotFound;
    return std::nullopt;
  }
  if (!RealPathInside(folder_, *file)) {
    why = kLeadsOutOfFolder;
    return std::nullopt;
  }
  if (!IsRegularFile(*file)) {
    why = "is not a regular file";
    return std::nullopt;
  }
  return file;
}

bool ModelFolder::ReadFile(std::string_view name, uintmax_t maxBytes, std::vector<uint8_t>& bytes,
                           std::string& why) {
  const std::optional<fs::path> file = Resolve(name, why);
  return file && ReadFileBeneath(*file, maxBytes, bytes, why);
}

bool ModelFolder::ReadFileBeneath(const fs::path& file, uintmax_t maxBytes,
                                  std::vector<uint8_t>& bytes, std::string& why) const {
  if (!opened_) {
    why = "cannot be read: its folder " + openError_;
    return false;
  }
  // The links are followed here, by name, only to find the file's place in the folder; the open
  // then walks that place on the opened folder and refuses any link met on the way, so a swap
  // made after this look cannot lead out.
  const std::optional<fs::path> inside = RealPathInside(folder_, PlainFolder(file));
  if (!inside) {
    why = Exists(file) ? std::string(kLeadsOutOfFolder) : "cannot be read (not found)";
    return false;
  }
  uintmax_t size = 0;
  std::FILE* stream = opened_->OpenRegularFileForReading(*inside, size, why);
  return stream != nullptr && ReadOpenedFile(stream, size, maxBytes, bytes, why);
}

bool ReadFileBytesBeneath(const fs::path& folder, const fs::path& file, uintmax_t maxBytes,
                          std::vector<uint8_t>& bytes, std::string& why) {
  return ModelFolder(folder).ReadFileBeneath(file, maxBytes, bytes, why);
}

std::optional<fs::path> ResolveModelRelativePath(const fs::path& modelFolder, std::string_view name,
                                                 std::string& why) {
  return ModelFolder(modelFolder).Resolve(name, why);
}

}  // namespace gamelib
