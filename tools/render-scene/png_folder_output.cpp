/*
 * Writes numbered PNG frames into one folder. Write gives a frame the next index and pushes it to
 * a queue, whose writers turn that index into a file name through the frame range and encode the
 * file. Finish drains the queue and passes on its error; Discard drains it too, then deletes what
 * was written. OpenPngFolderOutput makes the folder and, for a part, first looks there for frames
 * with the part's own numbers.
 */
#include "png_folder_output.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <string_view>

#include "frame_queue.h"
#include "gamelib/engine.h"
#include "output_sizing.h"
#include "png_file.h"

namespace render_scene {
namespace fs = std::filesystem;
namespace {

// Six digits are a minimum: 42 gives frame-000042.png, 1234567 keeps all seven. The longest 64-bit
// number needs 6 + 20 + 4 characters and the terminator, 31 in all, so the name is never cut.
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
          // Each call of the outer lambda makes a writer with an encoder of its own, as an
          // encoder's buffers cannot be shared between threads. The shared_ptr keeps the closure
          // copyable.
          return [this, encoder = std::make_shared<PngEncoder>()](NumberedFrame& frame,
                                                                  std::string& error) {
            return encoder->Write(FramePath(folder_, range_.Number(frame.index)), frame.image,
                                  error);
          };
        }) {}

  bool Write(gamelib::PixelImage frame) override {
    // Counted whether or not the push succeeds, so Discard covers every index that may have
    // reached a writer.
    return queue_.Push(NumberedFrame{handedOver_++, std::move(frame)});
  }

  bool Finish(std::string& error) override { return queue_.Drain(error); }

  // Drains first, so that no writer creates a file after its removal. A frame that was never
  // written is no error to remove, and a folder still holding other files is not removed.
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
    // One core is left for the rest of the work, within 1 to 8 writers: 1 core gives 1, 4 give 3,
    // 16 give 8.
    return std::clamp<size_t>(gamelib::engine::UsableCores(), 2, 9) - 1;
  }

  fs::path folder_;
  bool madeFolder_;
  FrameRange range_;
  size_t handedOver_ = 0;
  // Declared last: its writers use folder_ and range_, which must be built before it and destroyed
  // after it.
  FrameQueue queue_;
};

// The number in a name of the form frame-NNNNNN.png (six digits or more).
std::optional<size_t> FrameNumber(std::string_view name) {
  constexpr std::string_view kPrefix = "frame-";
  constexpr std::string_view kSuffix = ".png";
  if (name.size() < kPrefix.size() + 6 + kSuffix.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(kSuffix)) {
    return std::nullopt;
  }
  const std::string_view digits =
      name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  size_t number = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // Digits too large for size_t still fit the naming, so they count as the largest number instead
  // of as no frame.
  return ec == std::errc() ? number : std::numeric_limits<size_t>::max();
}

}  // namespace

std::optional<std::string> FrameFileIn(const fs::path& folder,
                                       std::optional<std::pair<size_t, size_t>> numbers) {
  std::error_code failure;
  // A folder that cannot be opened or read further ends the loop, with the same result as finding
  // no frame.
  for (fs::directory_iterator it(folder, failure); !failure && it != fs::directory_iterator();
       it.increment(failure)) {
    std::string name = it->path().filename().string();
    const std::optional<size_t> number = FrameNumber(name);
    if (number && (!numbers || (*number >= numbers->first && *number <= numbers->second))) {
      return name;
    }
  }
  return std::nullopt;
}

std::unique_ptr<FrameOutput> OpenPngFolderOutput(const RenderOptions& options,
                                                 const FrameRange& range, std::string& error) {
  std::error_code failure;
  // False without a failure when the folder already exists, so Discard later removes only a folder
  // made here.
  const bool madeFolder = fs::create_directory(options.output, failure);
  if (failure) {
    error = options.output.string() + ": cannot make the folder: " + failure.message();
    return nullptr;
  }
  // A part shares the folder with the other parts of its render: only frames it is to draw
  // itself mean an earlier run (a whole render refuses every frame, see CheckOutput).
  if (options.part && range.count > 0) {
    const auto numbers = std::make_pair(range.Number(0), range.Number(range.count - 1));
    if (const std::optional<std::string> frame = FrameFileIn(options.output, numbers)) {
      error = options.output.string() + ": holds frames of an earlier run (" + *frame +
              ") among this part's; remove them or choose another folder";
      return nullptr;
    }
  }
  return std::make_unique<PngFolderOutput>(options.output, madeFolder, range,
                                           FrameBytes(options.width, options.height));
}

}  // namespace render_scene
