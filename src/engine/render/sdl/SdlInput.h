#pragma once
#include <SDL.h>

#include "engine/input/InputFrame.h"
#include "engine/input/PadPointer.h"
#include "engine/render/sdl/Letterbox.h"

namespace hd {

// Turns SDL events into the game's InputFrame: the left mouse button or the first finger is the
// primary pointer, mouse events SDL makes up from touches are ignored (the finger already
// counted), positions go through the letterbox into play-area pixels, Esc asks for the pause.
// The keyboard and game controllers drive the same pointer through a PadPointer: arrows or WASD
// and the left stick or d-pad fly, Space, A or a trigger hold fire, E / X the ability, Q / B the
// enhancer, Esc, P or Start the pause (the bound keys and buttons: KeyBindings). Whichever of hand and keys
// went down first has the pointer until it is let go. Controllers are opened as they are plugged in.
class SdlInput : public InputSource {
public:
    // Window size in SDL's window coordinates and the renderer's output size in pixels (they
    // differ on high-DPI screens), and where the play area is in the output.
    void SetMapping(Vec2 windowSize, Vec2 outputSize, const Letterbox& box);
    // The window's renderer: SDL hands finger positions over normalised to the renderer's viewport
    // at the time (the play area once a frame is drawn), not to the window. Without one they are
    // taken as normalised to the whole output.
    void UseRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }
    void Feed(const SDL_Event& e);
    // Lets go of everything (focus lost: the button-up may never come).
    void ReleaseAll();
    // The frame since the last call; realDelta moves the keyboard's and pad's pointer.
    InputFrame Next(double realDelta = 0) override;
    // Asks for the pause as Esc does (the window lost focus in play).
    void RequestPause() { pause_ = true; }
    // The play area's height in reference pixels, for the keys' flying speed.
    void SetReferenceHeight(float h) { referenceHeight_ = h; }
    void SetLocate(PadPointer::Locate locate) { pad_.SetLocate(std::move(locate)); }
    // Whether the keys and pads may fly now (a level in play). Off, their pointer lets go and
    // stays up, so a key in a menu or on a panel never clicks what is under the middle of the screen.
    void SetPadActive(bool active) { padActive_ = active; }
    // The device the player used last.
    InputDevice LastDevice() const { return device_; }
    // Until the player uses something, the device of the window before (watching a replay and back).
    void SetLastDevice(InputDevice d) { device_ = d; }
    ~SdlInput() override;
    SdlInput() = default;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

private:
    static constexpr int kMaxFingers = 10;
    Vec2 MapWindow(float x, float y) const;
    Vec2 MapNormalised(float x, float y) const;
    void Down(Vec2 p);
    void Up();
    int FingerIndex(SDL_FingerID id) const;

    void UpdatePad();
    InputFrame MouseFrame();

    static constexpr int kMaxPads = 4;
    PadPointer pad_;
    float referenceHeight_ = 960;
    // Keys held: left, right, up, down, fire.
    bool keys_[5]{};
    SDL_GameController* pads_[kMaxPads]{};
    bool padFire_[kMaxPads]{};
    bool padLast_ = false;  // the last frames came from the keys or a pad
    bool padActive_ = true;
    InputDevice device_ = InputDevice::Mouse;

    Vec2 windowSize_{1, 1}, outputSize_{1, 1};
    Letterbox box_{0, 0, 1, 1};
    SDL_Renderer* renderer_ = nullptr;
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
