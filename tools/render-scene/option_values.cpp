/*
 * Turns option text into typed values, with an empty optional as the one sign of failure and no
 * word about the cause. The parsers for lists and ratios cut the text with Split, convert fields
 * through Number and then check count and range themselves; times with a colon go through
 * ClockSeconds first. Nothing is kept between calls, and the pieces are views into the caller's
 * text.
 */
#include "option_values.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace render_scene {
namespace {

// from_chars skips no leading space and accepts no plus sign; requiring it to stop at the very end
// also refuses "30x", and an empty text fails as well.
template <typename T>
std::optional<T> Number(std::string_view text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // from_chars accepts "inf" and "nan", and a NaN would slip through the callers' range checks,
  // since comparing it with < or > is false.
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

// Keeps empty pieces, so "1,,2" gives three and an empty text gives one; callers can therefore
// read the first piece without a check.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (size_t at; (at = text.find(separator)) != std::string_view::npos;) {
    pieces.push_back(text.substr(0, at));
    text.remove_prefix(at + 1);
  }
  pieces.push_back(text);
  return pieces;
}

std::optional<double> ClockSeconds(std::string_view text) {
  const std::vector<std::string_view> fields = Split(text, ':');
  if (fields.size() > 3) return std::nullopt;
  double seconds = 0.0;
  for (size_t i = 0; i < fields.size(); ++i) {
    // Only the last field may carry a fraction: "1:23.5" is read, "1.5:00" is refused.
    const bool last = i + 1 == fields.size();
    const std::optional<double> value =
        last ? Number<double>(fields[i]) : std::optional<double>(Number<int>(fields[i]));
    // Minutes and seconds after the first field stay below 60.
    if (!value || *value < 0.0 || (i > 0 && *value >= 60.0)) return std::nullopt;
    // Each further field scales the total by 60: "1:02:03" goes 1, 62, 3723 seconds.
    seconds = seconds * 60.0 + *value;
  }
  return seconds;
}

}  // namespace

std::optional<double> ParseMotionTime(std::string_view text) {
  std::optional<double> frames;
  if (text.find(':') != std::string_view::npos) {
    // "1:23.5" is 83.5 seconds and so 2505 motion frames.
    if (const std::optional<double> seconds = ClockSeconds(text)) frames = *seconds * 30.0;
  } else if (text.ends_with('s')) {
    if (const std::optional<double> seconds = Number<double>(text.substr(0, text.size() - 1))) {
      frames = *seconds * 30.0;
    }
  } else {
    frames = Number<double>(text);
  }
  if (!frames || *frames < 0.0 || *frames > kMaxFrame) return std::nullopt;
  return frames;
}

std::optional<FrameRate> ParseFrameRate(std::string_view text) {
  struct Named {
    std::string_view name;
    FrameRate rate;
  };
  static constexpr Named kNtscRates[] = {
      {"23.976", {24000, 1001}}, {"29.97", {30000, 1001}}, {"59.94", {60000, 1001}}};
  // These names match as exact text only; another decimal such as "25.0" fails below, where the
  // fields must be integers.
  for (const Named& named : kNtscRates) {
    if (text == named.name) return named.rate;
  }
  const std::vector<std::string_view> fields = Split(text, '/');
  if (fields.size() > 2) return std::nullopt;
  const std::optional<int> numerator = Number<int>(fields[0]);
  const std::optional<int> denominator = fields.size() == 2 ? Number<int>(fields[1]) : 1;
  if (!numerator || !denominator || *numerator <= 0 || *denominator <= 0 ||
      *denominator > 1001000) {
    return std::nullopt;
  }
  const FrameRate rate{*numerator, *denominator};
  // The limits apply to the quotient: 1/2 is 0.5 and fails, 30000/1001 is about 29.97 and passes.
  // The ratio is not reduced, so 60/2 does not compare equal to 30/1.
  if (rate.PerSecond() < 1.0 || rate.PerSecond() > kMaxFps) return std::nullopt;
  return rate;
}

std::optional<Rgba8> ParseBackground(std::string_view text) {
  if (text == "none") return Rgba8{0, 0, 0, 0};
  if (text == "black") return Rgba8{0, 0, 0, 255};
  if (text == "white") return Rgba8{255, 255, 255, 255};
  uint8_t channels[3] = {};
  if (text.starts_with('#')) {
    if (text.size() != 7) return std::nullopt;
    for (int i = 0; i < 3; ++i) {
      const std::string_view hex = text.substr(1 + 2 * i, 2);
      // The end check refuses a pair like "1g", of which only the first digit would be read.
      const auto [end, ec] = std::from_chars(hex.data(), hex.data() + 2, channels[i], 16);
      if (ec != std::errc() || end != hex.data() + 2) return std::nullopt;
    }
  } else {
    const std::vector<std::string_view> fields = Split(text, ',');
    if (fields.size() != 3) return std::nullopt;
    for (int i = 0; i < 3; ++i) {
      // Read as int so that 256 is seen and refused before the narrowing cast could wrap it to 0.
      const std::optional<int> value = Number<int>(fields[i]);
      if (!value || *value < 0 || *value > 255) return std::nullopt;
      channels[i] = static_cast<uint8_t>(*value);
    }
  }
  return Rgba8{channels[0], channels[1], channels[2], 255};
}

std::optional<std::array<float, 3>> ParsePlace(std::string_view text) {
  const std::vector<std::string_view> fields = Split(text, ',');
  if (fields.size() != 3) return std::nullopt;
  std::array<float, 3> place{};
  for (int i = 0; i < 3; ++i) {
    // The bound holds for each axis by itself, in both directions, with 100000 still allowed.
    const std::optional<float> value = Number<float>(fields[i]);
    constexpr float kFarthest = 1.0e5f;
    if (!value || std::fabs(*value) > kFarthest) return std::nullopt;
    place[i] = *value;
  }
  return place;
}

std::optional<PartNumber> ParsePart(std::string_view text) {
  const std::vector<std::string_view> fields = Split(text, '/');
  if (fields.size() != 2) return std::nullopt;
  const std::optional<int> index = Number<int>(fields[0]);
  const std::optional<int> count = Number<int>(fields[1]);
  // "3/3" is the last valid part of three; "0/3" and "4/3" fail.
  if (!index || !count || *count < 1 || *count > kMaxParts || *index < 1 || *index > *count) {
    return std::nullopt;
  }
  return PartNumber{*index, *count};
}

}  // namespace render_scene
