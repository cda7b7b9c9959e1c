#include "png_folder_output.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "frame_queue.h"
#include "gamelib/engine.h"
#include "output_sizing.h"
#include "png_file.h"

namespace render_scene {
namespace fs = std::filesystem;
namespace {

fs::path FramePath(const fs::path& folder, size_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06zu.png", index);
  return folder / name;
}

class PngFolderOutput final : public FrameOutput {
 public:
  PngFolderOutput(fs::path folder, bool madeFolder, size_t frameBytes)
      : folder_(std::move(folder)),
        madeFolder_(madeFolder),
        queue_(WriterThreads(), FramesInFlight(frameBytes, 2 * WriterThreads()), [this] {
          return [this, encoder = std::make_shared<PngEncoder>()](NumberedFrame& frame,
                                                                  std::string& error) {
            return encoder->Write(FramePath(folder_, frame.index), frame.image, error);
          };
        }) {}

  bool Write(gamelib::PixelImage frame) override {
    return queue_.Push(NumberedFrame{handedOver_++, std::move(frame)});
  }

  bool Finish(std::string& error) override { return queue_.Drain(error); }

  void Discard() override {
    std::string ignored;
    queue_.Drain(ignored);
    std::error_code failure;
    for (size_t i = 0; i < handedOver_; ++i) fs::remove(FramePath(folder_, i), failure);
    if (madeFolder_) fs::remove(folder_, failure);
  }

 private:
  static size_t WriterThreads() { return std::clamp<size_t>(gamelib::engine::UsableCores(), 2, 9) - 1; }

  fs::path folder_;
  bool madeFolder_;
  size_t handedOver_ = 0;
  FrameQueue queue_;
};

bool IsFrameName(std::string_view name) {
  constexpr std::string_view kPrefix = "frame-";
  constexpr std::string_view kSuffix = ".png";
  if (name.size() < kPrefix.size() + 6 + kSuffix.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(kSuffix)) {
    return false;
  }
  const std::string_view digits =
      name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<std::string> FrameFileIn(const fs::path& folder) {
  std::error_code failure;
  for (fs::directory_iterator it(folder, failure); !failure && it != fs::directory_iterator();
       it.increment(failure)) {
    std::string name = it->path().filename().string();
    if (IsFrameName(name)) return name;
  }
  return std::nullopt;
}

std::unique_ptr<FrameOutput> OpenPngFolderOutput(const RenderOptions& options, std::string& error) {
  std::error_code failure;
  const bool madeFolder = fs::create_directory(options.output, failure);
  if (failure) {
    error = options.output.string() + ": cannot make the folder: " + failure.message();
    return nullptr;
  }
  return std::make_unique<PngFolderOutput>(options.output, madeFolder,
                                           FrameBytes(options.width, options.height));
}

}  // namespace render_scene
