/*
 * Translates between packed PMD texts and separate values: a material's texture field to a colour
 * texture and a sphere map with its mode, and a toon file name to a ramp number, each with its
 * inverse. The functions work on already decoded text and keep no state. A texture field without a
 * star is sorted by its file extension, compared without regard to ASCII case.
 */
#include "formats/pmd_conventions.h"

#include <cctype>

namespace gamelib::pmd {
namespace {

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const std::string_view tail = text.substr(text.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i) {
    // Just the text is lowered, so `suffix` must be given in lower case. The cast matters because
    // tolower is undefined for negative char values, which UTF-8 bytes can be.
    if (std::tolower(static_cast<unsigned char>(tail[i])) != suffix[i]) return false;
  }
  return true;
}

bool IsSphereName(std::string_view name) {
  return EndsWithNoCase(name, ".sph") || EndsWithNoCase(name, ".spa");
}

SphereMode SphereModeOf(std::string_view sphere) {
  return EndsWithNoCase(sphere, ".spa") ? SphereMode::Add : SphereMode::Multiply;
}

}  // namespace

TextureName SplitTextureName(std::string_view name) {
  TextureName result;
  const size_t star = name.find('*');
  if (star != std::string_view::npos) {
    // For "a.bmp*b.spa" this gives "a.bmp" and "b.spa", and the mode becomes Add; any further star
    // stays in the sphere name.
    result.texture = std::string(name.substr(0, star));
    result.sphere = std::string(name.substr(star + 1));
  } else if (IsSphereName(name)) {
    result.sphere = std::string(name);
  } else {
    result.texture = std::string(name);
  }
  if (!result.sphere.empty()) result.sphereMode = SphereModeOf(result.sphere);
  return result;
}

std::string JoinTextureName(std::string_view texture, std::string_view sphere) {
  if (sphere.empty()) return std::string(texture);
  if (texture.empty()) return std::string(sphere);
  return std::string(texture) + "*" + std::string(sphere);
}

std::optional<int> SharedToonIndex(std::string_view name) {
  // "toonNN.bmp"
  if (name.size() != 10 || !EndsWithNoCase(name, ".bmp")) return std::nullopt;
  for (size_t i = 0; i < 4; ++i) {
    if (std::tolower(static_cast<unsigned char>(name[i])) != "toon"[i]) return std::nullopt;
  }
  if (!std::isdigit(static_cast<unsigned char>(name[4])) ||
      !std::isdigit(static_cast<unsigned char>(name[5]))) {
    return std::nullopt;
  }
  // "toon07.bmp" gives 7 and returns 6; "toon00.bmp" and "toon11.bmp" have the right form but are
  // refused below.
  const int number = (name[4] - '0') * 10 + (name[5] - '0');
  if (number < 1 || number > kToonCount) return std::nullopt;
  return number - 1;
}

std::string SharedToonName(int index) {
  const int number = index + 1;
  return "toon" + std::string(1, static_cast<char>('0' + number / 10)) +
         std::string(1, static_cast<char>('0' + number % 10)) + ".bmp";
}

}  // namespace gamelib::pmd
