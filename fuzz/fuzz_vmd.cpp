// Fuzzes ReadVmd: any bytes give a clean failure or a motion of sorted tracks that the writer
// turns back into a file the reader accepts with the same tracks.
#include <cstddef>
#include <cstdint>

#include "formats/readers.h"
#include "formats/writers.h"
#include "model_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gamelib::MotionData motion;
  gamelib::ReadError error;
  if (!gamelib::ReadVmd({data, size}, motion, error)) return 0;
  gamelib::fuzz::CheckMotion(motion);
  gamelib::MotionData again;
  gamelib::fuzz::Require(gamelib::ReadVmd(gamelib::WriteVmd(motion), again, error));
  gamelib::fuzz::CheckMotion(again);
  gamelib::fuzz::Require(again.boneTracks.size() == motion.boneTracks.size() &&
                         again.morphTracks.size() == motion.morphTracks.size());
  return 0;
}
