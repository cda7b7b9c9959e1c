/*
 * Finds out what the paths given to the player stand for. ExpandFolder replaces a folder in the
 * viewer's layout by the character and stage found in it, and ProbeFile sorts a single path into a
 * kind, with details for models and motions. A path that cannot be used is reported in the
 * returned facts, with a reason.
 */
#include "file_probe.h"

#include <algorithm>
#include <system_error>

#include "gamelib/engine.h"

namespace player {
namespace fs = std::filesystem;
namespace engine = gamelib::engine;

namespace {

bool IsSoundName(const fs::path& file) {
  std::string extension = file.extension().string();
  // Lower case lets "SONG.WAV" count as sound. The unsigned char matters because std::tolower is
  // undefined for negative values.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".wav" || extension == ".mp3" || extension == ".ogg" ||
         extension == ".flac" || extension == ".oga";
}

}  // namespace

std::vector<fs::path> ExpandFolder(const fs::path& file) {
  std::error_code error;
  if (!fs::is_directory(file, error)) return {file};
  const fs::path character = ViewerCharacterPath(file);
  const fs::path stage = ViewerStagePath(file);
  // A folder with neither comes back unchanged, and ProbeFile would report it as a Folder.
  if (!fs::exists(character, error) && !fs::exists(stage, error)) return {file};
  std::vector<fs::path> files;
  if (fs::exists(character, error)) files.push_back(character);
  if (fs::exists(stage, error)) files.push_back(stage);
  return files;
}

FileFacts ProbeFile(const fs::path& file) {
  FileFacts facts;
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  // Any error in reading the status counts as missing too, not just an absent file.
  if (error || !fs::exists(status)) return {.kind = FileKind::Missing, .why = "no such file"};
  if (fs::is_directory(status)) return {.kind = FileKind::Folder};
  if (!fs::is_regular_file(status)) return {.kind = FileKind::Unknown, .why = "not a regular file"};
  // Sound is told by its extension alone, before the library is asked to identify the file.
  if (IsSoundName(file)) return {.kind = FileKind::Sound};
  const engine::Result<engine::FileKind> kind = engine::IdentifyFile(file);
  if (!kind) return {.kind = FileKind::Unknown, .why = kind.Error()};
  if (*kind == engine::FileKind::Model) {
    facts.kind = FileKind::Model;
    // The motions beside it are found the way the library's loader finds them.
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    // For "dancer.pmx" this is "dancer000", so "dancer000.vmd" and "dancer0002.vmd" match but
    // "dancer001.vmd" does not. The extension must be in lower case.
    const std::string stem = file.stem().string() + "000";
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(stem, 0) == 0 && entry.path().extension() == ".vmd") {
        facts.motionsBeside = true;
      }
    }
    return facts;
  }
  if (*kind == engine::FileKind::Motion) {
    // The motion is loaded to count its keys, so one that is identified but does not load becomes
    // Unknown, with the loader's reason.
    const engine::Result<engine::Motion> motion = engine::Motion::Load(file);
    if (!motion) return {.kind = FileKind::Unknown, .why = motion.Error()};
    const engine::MotionSummary summary = motion->Summary();
    facts.kind = FileKind::Motion;
    facts.boneOrMorphKeys = summary.boneKeys + summary.morphKeys > 0;
    facts.cameraKeys = summary.cameraKeys > 0;
    facts.lightKeys = summary.lightKeys > 0;
    return facts;
  }
  return {.kind = FileKind::Unknown, .why = "not a model, motion or sound file"};
}

}  // namespace player
