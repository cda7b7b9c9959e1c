#include "screenshot.h"

#include <cstdio>
#include <memory>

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

constexpr int kMaxShots = 10000;

void Append(void* context, void* data, int size) {
  std::fwrite(data, 1, static_cast<size_t>(size), static_cast<std::FILE*>(context));
}

std::FILE* OpenNew(const std::filesystem::path& file) {
#ifdef _WIN32
  return _wfopen(file.c_str(), L"wbx");
#else
  // "x": created here, or refused, whatever stands at that name (a link too).
  return std::fopen(file.c_str(), "wbx");
#endif
}

}  // namespace

std::optional<std::filesystem::path> SaveScreenshot(const gamelib::WindowPicture& picture,
                                                    const std::filesystem::path& folder,
                                                    std::string& error) {
  for (int n = 1; n < kMaxShots; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "player-shot-%04d.png", n);
    const std::filesystem::path file = (folder.empty() ? "." : folder) / name;
    std::error_code exists;
    if (std::filesystem::symlink_status(file, exists).type() !=
        std::filesystem::file_type::not_found) {
      continue;
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(OpenNew(file), &std::fclose);
    if (!out) {
      error = "cannot create " + file.string();
      return std::nullopt;
    }
    if (stbi_write_png_to_func(Append, out.get(), picture.width, picture.height, 4,
                               picture.rgba.data(), picture.width * 4) == 0 ||
        std::ferror(out.get()) != 0) {
      error = "cannot write " + file.string();
      return std::nullopt;
    }
    return file;
  }
  error = "no free screenshot name in " + folder.string();
  return std::nullopt;
}

}  // namespace player
