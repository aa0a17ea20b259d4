#pragma once
#include <SDL.h>

#include <string>

namespace hd {

// Writes what 'renderer' has drawn inside its current viewport to a PNG file. Read it before
// SDL_RenderPresent: afterwards the back buffer's content is undefined. False, with the reason
// in 'error', when the pixels cannot be read or the file cannot be written.
bool SaveScreenshot(SDL_Renderer* renderer, const std::string& path, std::string& error);

// A software renderer drawing into a surface in memory: screenshots and tests without a window.
class OffscreenTarget {
public:
    OffscreenTarget() = default;
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool Create(int w, int h, std::string& error);
    SDL_Renderer* Renderer() const { return renderer_; }
    SDL_Surface* Surface() const { return surface_; }
    // Colour of one pixel of the surface (after drawing); zero outside.
    SDL_Color PixelAt(int x, int y) const;

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace hd
