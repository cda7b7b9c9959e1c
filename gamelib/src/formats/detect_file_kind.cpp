// Recognising a file by its first bytes, and reading a model of either format.
#include <string_view>

#include "formats/readers.h"
#include "formats/vmd_layout.h"

namespace gamelib {
namespace {

// The length test runs first, so a file shorter than the prefix, such as two bytes tested against
// "Pmd", is refused without its bytes being compared.
bool StartsWith(std::span<const uint8_t> bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::string_view(reinterpret_cast<const char*>(bytes.data()), prefix.size()) == prefix;
}

}  // namespace

FileKind DetectFileKind(std::span<const uint8_t> bytes) {
  if (StartsWith(bytes, "PMX ")) return FileKind::Pmx;
  if (StartsWith(bytes, "Pmd")) return FileKind::Pmd;
  if (StartsWith(bytes, vmd::kSignature) || StartsWith(bytes, vmd::kOldSignature)) {
    return FileKind::Vmd;
  }
  return FileKind::Unknown;
}

// A motion recognised as VMD takes the same path as an unknown file: `out` is cleared and the
// error names the header. The two readers get the whole buffer, signature included.
bool ReadModel(std::span<const uint8_t> bytes, ModelData& out, ReadError& error) {
  switch (DetectFileKind(bytes)) {
    case FileKind::Pmd:
      return ReadPmd(bytes, out, error);
    case FileKind::Pmx:
      return ReadPmx(bytes, out, error);
    default:
      out = ModelData{};
      error = ReadError{"header", 0, "not a PMD or PMX model"};
      return false;
  }
}

}  // namespace gamelib
