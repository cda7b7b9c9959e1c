#include "png_folder_output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "frame_queue.h"
#include "output_sizing.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace render_scene {
namespace fs = std::filesystem;
namespace {

fs::path FramePath(const fs::path& folder, size_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06zu.png", index);
  return folder / name;
}

bool WritePng(const fs::path& file, const gamelib::PixelImage& image, std::string& error) {
  int size = 0;
  unsigned char* png = stbi_write_png_to_mem(image.rgba.data(), image.width * 4, image.width,
                                             image.height, 4, &size);
  if (png == nullptr) {
    error = file.string() + ": cannot encode the picture";
    return false;
  }
  std::FILE* out = std::fopen(file.c_str(), "wb");
  const bool written = out != nullptr && std::fwrite(png, 1, static_cast<size_t>(size), out) ==
                                             static_cast<size_t>(size);
  const bool closed = out != nullptr && std::fclose(out) == 0;
  std::free(png);
  if (!written || !closed) {
    error = file.string() + ": cannot be written";
    return false;
  }
  return true;
}

class PngFolderOutput final : public FrameOutput {
 public:
  PngFolderOutput(fs::path folder, bool madeFolder, size_t frameBytes)
      : folder_(std::move(folder)),
        madeFolder_(madeFolder),
        queue_(WriterThreads(), FramesInFlight(frameBytes, 2 * WriterThreads()),
               [this](NumberedFrame& frame, std::string& error) {
                 return WritePng(FramePath(folder_, frame.index), frame.image, error);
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
  static size_t WriterThreads() {
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 9) - 1;
  }

  fs::path folder_;
  bool madeFolder_;
  size_t handedOver_ = 0;
  FrameQueue queue_;
};

}  // namespace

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
