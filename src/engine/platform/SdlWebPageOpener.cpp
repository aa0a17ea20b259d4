/*
 * Turns SDL's zero-on-success result into the true that Platform::OpenWebPage expects.
 */
#include "engine/platform/SdlWebPageOpener.h"

#include <SDL.h>

namespace hd {

bool SdlWebPageOpener::Open(const std::string& url) {
    return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace hd
