#pragma once
#include <SDL.h>

#include "engine/input/InputFrame.h"
#include "engine/render/sdl/Letterbox.h"

namespace hd {

// Turns SDL events into the game's InputFrame: the left mouse button or the first finger is the
// primary pointer, mouse events SDL makes up from touches are ignored (the finger already
// counted), positions go through the letterbox into play-area pixels, Esc asks for the pause.
class SdlInput : public InputSource {
public:
    // Window size in SDL's window coordinates and the renderer's output size in pixels (they
    // differ on high-DPI screens), and where the play area is in the output.
    void SetMapping(Vec2 windowSize, Vec2 outputSize, const Letterbox& box);
    void Feed(const SDL_Event& e);
    // Lets go of everything (focus lost: the button-up may never come).
    void ReleaseAll();
    // The frame since the last call; realDelta is not used.
    InputFrame Next(double realDelta = 0) override;

private:
    static constexpr int kMaxFingers = 10;
    Vec2 MapWindow(float x, float y) const;
    Vec2 MapNormalised(float x, float y) const;
    void Down(Vec2 p);
    void Up();
    int FingerIndex(SDL_FingerID id) const;

    Vec2 windowSize_{1, 1}, outputSize_{1, 1};
    Letterbox box_{0, 0, 1, 1};
    SDL_FingerID fingers_[kMaxFingers]{};
    int fingerCount_ = 0;
    bool primaryIsFinger_ = false;
    SDL_FingerID primaryFinger_ = 0;
    bool mouseDown_ = false;

    bool held_ = false;
    bool pressed_ = false;
    bool released_ = false;
    bool releaseNext_ = false;  // went up in the frame it went down: reported a frame later
    bool pause_ = false;
    Vec2 position_{};
    Vec2 lastPosition_{};
    bool hasLast_ = false;
};

}  // namespace hd
