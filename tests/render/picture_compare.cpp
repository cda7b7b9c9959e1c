/*
 * Checks a rendered RGBA picture against a PNG kept on disk and reports through gtest. The
 * comparison loads the reference, insists on equal sizes, then counts the pixels whose worst
 * channel is off by more than the tolerance, filling a difference image in the same pass. Pictures
 * are rows of four-byte pixels without padding, which the index arithmetic throughout relies on.
 */
#include "picture_compare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace gamelib::testing {

namespace {

std::filesystem::path ReferenceFile(const std::string& name) {
  return std::filesystem::path(GAMELIB_TEST_DATA_DIR) / "render" / name;
}

// The name real_Mei.png with suffix _difference gives real_Mei_difference.png. The folder is made
// here because stb does not create missing folders when it writes.
std::filesystem::path FailureFile(const std::string& name, std::string_view suffix) {
  const std::filesystem::path dir = std::filesystem::path(GAMELIB_BINARY_DIR) / "render_failures";
  std::filesystem::create_directories(dir);
  return dir / (std::filesystem::path(name).stem().string() + std::string(suffix) + ".png");
}

bool UpdatingReferences() {
  const char* update = std::getenv("GAMELIB_UPDATE_REFERENCES");
  return update != nullptr && std::string_view(update) == "1";
}

}  // namespace

bool WritePng(const std::filesystem::path& file, const PixelImage& image) {
  return stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4) != 0;
}

std::optional<PixelImage> ReadPng(const std::filesystem::path& file) {
  int width = 0;
  int height = 0;
  int channels = 0;
  // The final 4 makes stb deliver RGBA whatever the file holds. The buffer is stb's, so it is
  // copied before it is freed.
  stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
  if (pixels == nullptr) return std::nullopt;
  PixelImage image{width, height,
                   std::vector<uint8_t>(pixels, pixels + size_t(width) * height * 4)};
  stbi_image_free(pixels);
  return image;
}

// In a 640-wide image pixel (3, 2) starts at byte (2 * 640 + 3) * 4 = 5132. The caller keeps x and
// y inside the image. The int result lets channels be summed without wrapping at 255.
glm::ivec4 PixelAt(const PixelImage& image, int x, int y) {
  const uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

PixelImage HalfSize(const PixelImage& image) {
  // An odd last column or row is dropped: a width of 5 becomes 2, so 2 * x + 1 stays in range.
  PixelImage half{image.width / 2, image.height / 2, {}};
  half.rgba.resize(size_t(half.width) * half.height * 4);
  for (int y = 0; y < half.height; ++y) {
    for (int x = 0; x < half.width; ++x) {
      const glm::ivec4 sum = PixelAt(image, 2 * x, 2 * y) + PixelAt(image, 2 * x + 1, 2 * y) +
                             PixelAt(image, 2 * x, 2 * y + 1) +
                             PixelAt(image, 2 * x + 1, 2 * y + 1);
      for (int c = 0; c < 4; ++c) {
        // Adding 2 rounds to nearest: a sum of 10 gives 3, and the largest, 1020, gives 255.
        half.rgba[(size_t(y) * half.width + x) * 4 + c] = static_cast<uint8_t>((sum[c] + 2) / 4);
      }
    }
  }
  return half;
}

void ExpectMatchesReference(const PixelImage& picture, const std::string& name,
                            PictureTolerance tolerance) {
  const std::filesystem::path reference = ReferenceFile(name);
  if (UpdatingReferences()) {
    ASSERT_TRUE(WritePng(reference, picture)) << "cannot write " << reference;
    return;
  }
  const std::optional<PixelImage> expected = ReadPng(reference);
  if (!expected) {
    WritePng(FailureFile(name, ""), picture);
    ADD_FAILURE() << "no reference picture " << reference
                  << " (run with GAMELIB_UPDATE_REFERENCES=1 to make it)";
    return;
  }
  // The loop below reads both pictures at the same offset, so the sizes must agree first. ASSERT
  // leaves this function only; the calling test goes on.
  ASSERT_EQ(expected->width, picture.width) << name;
  ASSERT_EQ(expected->height, picture.height) << name;
  PixelImage difference{picture.width, picture.height, picture.rgba};
  size_t differing = 0;
  int largest = 0;
  for (size_t i = 0; i < picture.rgba.size(); i += 4) {
    int pixelDifference = 0;
    for (size_t c = 0; c < 4; ++c) {
      pixelDifference = std::max(pixelDifference,
                                 std::abs(int(picture.rgba[i + c]) - int(expected->rgba[i + c])));
    }
    largest = std::max(largest, pixelDifference);
    // With the default tolerance of 8, 100 against 108 is equal and 100 against 109 differs.
    const bool differs = pixelDifference > tolerance.channel;
    if (differs) ++differing;
    const uint8_t shade = differs ? 255 : 0;
    difference.rgba[i] = shade;
    difference.rgba[i + 1] = static_cast<uint8_t>(picture.rgba[i + 1] / 4);
    difference.rgba[i + 2] = static_cast<uint8_t>(picture.rgba[i + 2] / 4);
    difference.rgba[i + 3] = 255;
  }
  const double share = double(differing) / double(picture.rgba.size() / 4);
  // At 320 x 240 the default share lets 153 of 76800 pixels differ; 154 fail.
  if (share > tolerance.differingShare) {
    WritePng(FailureFile(name, ""), picture);
    WritePng(FailureFile(name, "_difference"), difference);
    ADD_FAILURE() << name << ": " << differing << " pixels differ by more than "
                  << tolerance.channel << " (largest difference " << largest
                  << "); pictures written to " << FailureFile(name, "").parent_path();
  }
}

}  // namespace gamelib::testing
