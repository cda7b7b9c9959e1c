// Reading the values of render-scene's options: motion times, frame rates, colours, places and
// part numbers. Each parser takes the whole text and fails on anything else, out-of-range values
// included.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace render_scene {

inline constexpr double kMaxFrame = 108000.0;  // an hour of motion at 30 frames per second
inline constexpr int kMaxFps = 240;
inline constexpr int kMaxParts = 10000;

// A motion time in motion frames: "150" (frames), "1:23.5" or "1:02:03" (hours, minutes,
// seconds) or "12.5s" (seconds). From 0 to kMaxFrame.
std::optional<double> ParseMotionTime(std::string_view text);

// Output frames per second as a ratio: "30", "30000/1001", or the usual decimal names of the
// NTSC rates ("23.976", "29.97", "59.94"). From 1 to kMaxFps.
struct FrameRate {
  int numerator = 30;
  int denominator = 1;
  double PerSecond() const { return static_cast<double>(numerator) / denominator; }
  bool operator==(const FrameRate&) const = default;
};
std::optional<FrameRate> ParseFrameRate(std::string_view text);

// 8-bit sRGB with straight alpha.
struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba8&) const = default;
};
// "none" (transparent), "black", "white", "#rrggbb" or "R,G,B" (0 to 255 each).
std::optional<Rgba8> ParseBackground(std::string_view text);

// "X,Y,Z" in model units.
std::optional<std::array<float, 3>> ParsePlace(std::string_view text);

// "K/N": the K-th (from 1) of N parts.
struct PartNumber {
  int index = 1;
  int count = 1;
};
std::optional<PartNumber> ParsePart(std::string_view text);

}  // namespace render_scene
