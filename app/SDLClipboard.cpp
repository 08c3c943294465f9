/*
 * Moves text between SDL's clipboard and optional strings. A missing text is set as empty, and
 * SDL's buffer is copied and then freed.
 */
#include "app/SDLClipboard.h"

#include <SDL.h>

void SDLClipboard::setString(const std::optional<std::string>& text) {
  SDL_SetClipboardText(text ? text->c_str() : "");
}

std::optional<std::string> SDLClipboard::string() {
  if (!SDL_HasClipboardText()) return std::nullopt;
  char* text = SDL_GetClipboardText();
  if (!text) return std::nullopt;
  std::string copy = text;
  SDL_free(text);
  return copy;
}
