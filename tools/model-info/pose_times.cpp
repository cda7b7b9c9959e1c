/*
 * Checks the --at times in two stages. ParseTimeRequest looks at the text alone, so it can run
 * before anything is loaded, and FitsMotion compares the result with a length known only after
 * loading. Both stop at the first bad entry and describe it in `error`.
 */
#include "pose_times.h"

#include <charconv>
#include <cmath>

namespace gamelib::tools {
namespace {

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text);
  quoted += '"';
  return quoted;
}

std::string FramesText(double frames) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, frames);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::optional<TimeRequest> ParseTimeRequest(std::string_view text, std::string& error) {
  TimeRequest request;
  if (text == "all") {
    request.all = true;
    return request;
  }
  for (size_t start = 0;;) {
    const size_t comma = text.find(',', start);
    const std::string_view entry = text.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    // Catches "0,,5" and also a trailing comma: "5," leaves an empty entry at the end of the text.
    if (entry.empty()) {
      error = "--at " + Quoted(text) + ": a time is missing (expected T1,T2,... or all)";
      return std::nullopt;
    }
    double time = 0.0;
    const auto [end, status] = std::from_chars(entry.data(), entry.data() + entry.size(), time);
    // from_chars stops at the first character it cannot use, so "12x" is caught by `end`. It also
    // accepts "inf" and "nan", hence the isfinite test.
    if (status != std::errc() || end != entry.data() + entry.size() || !std::isfinite(time)) {
      error = "--at: " + Quoted(entry) + " is not a time in frames";
      return std::nullopt;
    }
    if (time < 0.0) {
      error = "--at: " + Quoted(entry) + " is before frame 0";
      return std::nullopt;
    }
    request.times.push_back(time);
    if (comma == std::string_view::npos) return request;
    start = comma + 1;
  }
}

bool FitsMotion(const TimeRequest& request, double totalFrames, std::string_view motion,
                std::string& error) {
  for (const double time : request.times) {
    // The last frame itself is allowed. A request for "all" has no listed times and passes.
    if (time > totalFrames) {
      error = "--at: frame " + FramesText(time) + " is after the end of " + std::string(motion) +
              " (" + FramesText(totalFrames) + " frames)";
      return false;
    }
  }
  return true;
}

}  // namespace gamelib::tools
