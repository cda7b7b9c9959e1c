/*
 * Encodes a window picture as PNG in memory, then writes it under the first free numbered name in
 * the folder. The encoder hands its output to Append, which gathers it in a vector. The loop then
 * tries names in turn until a new file can be created; any other failure ends the call with a
 * message in `error`.
 */
#include "screenshot.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gamelib/engine.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace player {
namespace {

// Exclusive bound: the last name tried is 9999, which still fits the four digits.
constexpr int kMaxShots = 10000;

void Append(void* context, void* data, int size) {
  auto& png = *static_cast<std::vector<unsigned char>*>(context);
  const auto* bytes = static_cast<const unsigned char*>(data);
  png.insert(png.end(), bytes, bytes + size);
}

}  // namespace

std::optional<std::filesystem::path> SaveScreenshot(const gamelib::WindowPicture& picture,
                                                    const std::filesystem::path& folder,
                                                    std::string& error) {
  // Encoded first, so that the file is written in one go once it is made.
  std::vector<unsigned char> png;
  // The last argument is the row stride in bytes: four per pixel without padding, so 640 pixels
  // give 2560.
  if (stbi_write_png_to_func(Append, &png, picture.width, picture.height, 4, picture.rgba.data(),
                             picture.width * 4) == 0) {
    error = "cannot encode the picture";
    return std::nullopt;
  }
  for (int n = 1; n < kMaxShots; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "player-shot-%04d.png", n);
    const std::filesystem::path file = (folder.empty() ? "." : folder) / name;
    std::string why;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(
        gamelib::engine::CreateNewFileForWriting(file, why), &std::fclose);
    if (!out) {
      // Only a taken name moves on to the next number, and this relies on the exact text of `why`.
      if (why == "already exists") continue;
      error = gamelib::engine::Utf8FromPath(file) + ": " + why;
      return std::nullopt;
    }
    // Flushed here because fwrite may only have filled the buffer, and the result of the closing
    // fclose is not looked at.
    if (std::fwrite(png.data(), 1, png.size(), out.get()) != png.size() ||
        std::fflush(out.get()) != 0) {
      error = "cannot write " + gamelib::engine::Utf8FromPath(file);
      return std::nullopt;
    }
    return file;
  }
  error = "no free screenshot name in " + folder.string();
  return std::nullopt;
}

}  // namespace player
