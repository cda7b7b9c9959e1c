// Fuzzes ReadPmd: any bytes give a clean failure or a model whose indices are all in range and
// which the writer turns back into a file the reader accepts.
#include <cstddef>
#include <cstdint>

#include "formats/readers.h"
#include "formats/writers.h"
#include "model_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gamelib::ModelData model;
  gamelib::ReadError error;
  if (!gamelib::ReadPmd({data, size}, model, error)) return 0;
  gamelib::fuzz::CheckModel(model);
  const std::vector<uint8_t> written = gamelib::WritePmd(model);
  gamelib::ModelData again;
  gamelib::fuzz::Require(gamelib::ReadPmd(written, again, error));
  gamelib::fuzz::CheckModel(again);
  return 0;
}
