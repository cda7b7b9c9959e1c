/*
 * Finds the program's folder and shows message boxes through SDL.
 */
#include "platform/user_messages.h"

#include <SDL.h>

#include "core/utf8_path.h"

namespace gamelib {

std::optional<std::filesystem::path> RunningProgramFolder(std::string& why) {
  char* base = SDL_GetBasePath();
  if (base == nullptr) {
    why = SDL_GetError();
    return std::nullopt;
  }
  const std::filesystem::path folder = PathFromUtf8(base);
  // SDL leaves the string to the caller, so it is freed once the path is built from it.
  SDL_free(base);
  return folder;
}

bool ShowMessageBox(std::string_view title, std::string_view message, bool isError) {
  // A string_view need not end in a null character, which SDL requires.
  const std::string titleText(title);
  const std::string messageText(message);
  return SDL_ShowSimpleMessageBox(isError ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION,
                                  titleText.c_str(), messageText.c_str(), nullptr) == 0;
}

}  // namespace gamelib
