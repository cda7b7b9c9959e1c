// The times `--at` asks for: "T1,T2,..." in animation frames (fractions allowed), or "all".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gamelib::tools {

struct TimeRequest {
  bool all = false;           // every whole frame from 0 to the total time
  std::vector<double> times;  // otherwise these, in the order given
};

// Checks the text alone; on failure `error` names the bad entry and why.
std::optional<TimeRequest> ParseTimeRequest(std::string_view text, std::string& error);

// False (with `error`) when a requested time lies after the end of `motion` (named in the error),
// which is `totalFrames` long.
bool FitsMotion(const TimeRequest& request, double totalFrames, std::string_view motion,
                std::string& error);

// Calls visit(frame) for each requested frame in order. Frames are made one at a time, since
// "all" on a long motion asks for very many.
template <typename Visit>
void ForEachTime(const TimeRequest& request, double totalFrames, Visit visit) {
  if (!request.all) {
    for (const double time : request.times) visit(time);
    return;
  }
  for (double frame = 0.0; frame <= totalFrames; frame += 1.0) visit(frame);
}

}  // namespace gamelib::tools
