// Finding files beneath a model's folder the way the models' home file system finds them: names
// whose ASCII case may differ from the one asked for, one path component at a time.
//
//   ModelFolder folder(modelFile.parent_path());  // one per load; any thread may use it
//   std::vector<uint8_t> bytes;
//   std::string why;
//   if (!folder.ReadFile(textureName, kMaxTextureFileBytes, bytes, why)) Log(why);
//
// Reads are made on the folder's opened descriptor, so a name swapped for a link between the
// lookup and the read still cannot reach a file outside the folder's tree.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gamelib {

class OpenFolder;

// `path` itself when it exists; otherwise each component that does not exist is replaced by the
// first entry of its directory (in sorted order) equal to it ignoring ASCII case. nullopt when
// some component has no match; the result may be of any type (a FIFO or a folder is left for the
// read to refuse as what it is).
std::optional<std::filesystem::path> ResolvePathIgnoringCase(const std::filesystem::path& path);

class ModelFolder {
 public:
  explicit ModelFolder(const std::filesystem::path& folder);
  ~ModelFolder();
  ModelFolder(const ModelFolder&) = delete;
  ModelFolder& operator=(const ModelFolder&) = delete;

  // As ResolveModelRelativePath (model_loader.h). Each folder on the way is listed at most once
  // for the life of this object, however many names are looked up in it.
  std::optional<std::filesystem::path> Resolve(std::string_view name, std::string& why);
  // Resolve, then ReadFileBeneath; `why` is kNameNotFound when nothing has that name.
  bool ReadFile(std::string_view name, uintmax_t maxBytes, std::vector<uint8_t>& bytes,
                std::string& why);
  // Reads `file`, a path in this folder or below it, as ReadFileBytes does, refusing it when it
  // leads out of the folder's tree through a link, now or while it is opened.
  bool ReadFileBeneath(const std::filesystem::path& file, uintmax_t maxBytes,
                       std::vector<uint8_t>& bytes, std::string& why) const;

 private:
  // The smallest name in `directory` equal to `name` ignoring ASCII case.
  std::optional<std::string> MatchIgnoringCase(const std::filesystem::path& directory,
                                               const std::string& name);

  std::filesystem::path folder_;  // absolute, without ".", ".." or a trailing separator
  std::unique_ptr<OpenFolder> opened_;
  std::string openError_;
  std::mutex mutex_;
  // Per folder listed: each name in ASCII lower case -> the smallest entry spelt so.
  std::map<std::filesystem::path, std::map<std::string, std::string>> listings_;
};

// ModelFolder(folder).ReadFileBeneath(file, ...): one read of a file in a model's folder.
bool ReadFileBytesBeneath(const std::filesystem::path& folder, const std::filesystem::path& file,
                          uintmax_t maxBytes, std::vector<uint8_t>& bytes, std::string& why);

}  // namespace gamelib
