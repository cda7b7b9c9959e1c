#include "png_folder_output.h"

#include <algorithm>
#include <cstdio>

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
  PngFolderOutput(fs::path folder, bool madeFolder, const FrameRange& range, size_t frameBytes)
      : folder_(std::move(folder)),
        madeFolder_(madeFolder),
        range_(range),
        queue_(WriterThreads(), FramesInFlight(frameBytes, 2 * WriterThreads()), [this] {
          return [this, encoder = std::make_shared<PngEncoder>()](NumberedFrame& frame,
                                                                  std::string& error) {
            return encoder->Write(FramePath(folder_, range_.Number(frame.index)), frame.image,
                                  error);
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
    for (size_t i = 0; i < handedOver_; ++i) {
      fs::remove(FramePath(folder_, range_.Number(i)), failure);
    }
    if (madeFolder_) fs::remove(folder_, failure);
  }

 private:
  static size_t WriterThreads() {
    return std::clamp<size_t>(gamelib::engine::UsableCores(), 2, 9) - 1;
  }

  fs::path folder_;
  bool madeFolder_;
  FrameRange range_;
  size_t handedOver_ = 0;
  FrameQueue queue_;
};

}  // namespace

std::unique_ptr<FrameOutput> OpenPngFolderOutput(const RenderOptions& options,
                                                 const FrameRange& range, std::string& error) {
  std::error_code failure;
  const bool madeFolder = fs::create_directory(options.output, failure);
  if (failure) {
    error = options.output.string() + ": cannot make the folder: " + failure.message();
    return nullptr;
  }
  return std::make_unique<PngFolderOutput>(options.output, madeFolder, range,
                                           FrameBytes(options.width, options.height));
}

}  // namespace render_scene
