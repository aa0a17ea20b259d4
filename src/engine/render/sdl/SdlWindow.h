#pragma once
#include <SDL.h>

#include <string>

#include "core/Math.h"
#include "engine/render/sdl/Letterbox.h"

namespace hd {

// The game's window and its renderer: resizable, high-DPI aware, vsync when the driver has it,
// desktop fullscreen on request. Owns SDL's video subsystem for its lifetime.
class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // x, y: SDL_WINDOWPOS_CENTERED unless a place is known.
    bool Open(const std::string& title, int width, int height, bool fullscreen, std::string& error,
              int x = SDL_WINDOWPOS_CENTERED, int y = SDL_WINDOWPOS_CENTERED);
    SDL_Window* Window() const { return window_; }
    SDL_Renderer* Renderer() const { return renderer_; }
    bool HasVSync() const { return vsync_; }
    const std::string& RendererName() const { return rendererName_; }
    bool IsFullscreen() const;
    void ToggleFullscreen();
    // Refresh rate of the window's display in Hz (60 when unknown).
    int RefreshRate() const;

    // Current sizes: window coordinates and render pixels (larger on high-DPI screens).
    Vec2 WindowSize() const;
    Vec2 OutputSize() const;
    // The play area of the given aspect ratio (width / height) inside the output.
    Letterbox Layout(float aspect) const;

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;
    bool videoStarted_ = false;
    std::string rendererName_;
};

}  // namespace hd
