#pragma once
#include "engine/platform/WebPageOpener.h"

namespace hd {

// The desktop browser through SDL_OpenURL (no shell is involved). Installed by windowed runs
// only, so headless runs and tests never start a browser.
class SdlWebPageOpener : public WebPageOpener {
public:
    bool Open(const std::string& url) override;
};

}  // namespace hd
