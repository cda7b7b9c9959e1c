// The times `--at` asks for: "T1,T2,..." in animation frames (fractions allowed), or "all".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gamelib::tools {

struct TimeRequest {
  bool all = false;          // every whole frame from 0 to the total time
  std::vector<double> times;  // otherwise these, in the order given
};

// Checks the text alone; on failure `error` names the bad entry and why.
std::optional<TimeRequest> ParseTimeRequest(std::string_view text, std::string& error);

// The frames to pose for a motion of `totalFrames` frames; nullopt (with `error`) when a time
// lies after its end.
std::optional<std::vector<double>> ResolveTimes(const TimeRequest& request, double totalFrames,
                                                std::string& error);

}  // namespace gamelib::tools
