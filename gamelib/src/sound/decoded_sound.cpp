/*
 * Reads a sound file whole, within the size limit, and hands its bytes to the decoder this build
 * has.
 */
#include "sound/decoded_sound.h"

#include "assets/file_bytes.h"

namespace gamelib {

std::shared_ptr<const DecodedSound> DecodeSoundFile(const std::filesystem::path& file,
                                                    std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(file, kMaxSoundFileBytes, bytes, error)) return nullptr;
  return DecodeSoundBytes(bytes, error);
}

}  // namespace gamelib
