#pragma once
#include <functional>
#include <optional>

#include "core/Math.h"
#include "engine/input/InputFrame.h"

namespace hd {

// The keyboard and gamepad as a finger. Flying puts the pointer down at the middle of the play
// area and moves it at a steady speed, so the game sees the same press, drag and release as from
// a hand: it fires while held and runs in slow motion once everything is let go. A HUD button
// (ability, enhancer) is pressed the way a hand does it: the pointer lifts, taps the button
// where it is drawn, and comes back down if flying goes on.
class PadPointer {
public:
    enum class Button { Ability, Enhancer };
    // Where a HUD button is on the screen (play-area pixels), or nothing when it is not shown.
    using Locate = std::function<std::optional<Vec2>(Button)>;

    static constexpr float kSpeed = 360.0f;  // reference pixels per second at full deflection

    // The play area in pixels, and its height in reference pixels (the speed above is in those).
    void SetArea(Vec2 size, float referenceHeight);
    void SetLocate(Locate locate) { locate_ = std::move(locate); }

    // Direction to fly, each axis -1..1, y down as on the screen; longer than 1 is cut to 1.
    void SetFly(Vec2 dir) { fly_ = dir; }
    void SetFire(bool held) { fire_ = held; }
    void Tap(Button b);
    // Lets go at once and forgets the wish to fly (focus lost: key-ups may never come).
    void ReleaseAll();

    // True while the pointer is down or a tap is under way: the mouse must wait.
    bool Busy() const { return held_ || step_ != Step::None; }
    // Something is asked of the pointer now.
    bool Wanted() const;

    // The frame after `realDelta` seconds. `blocked`: the mouse or a finger has the pointer, so
    // this one stays up (and lifts if it was down).
    InputFrame Next(double realDelta, bool blocked = false);

private:
    enum class Step { None, Lift, Wait, Press, Release };
    InputFrame Frame(bool pressed, bool released);

    Vec2 area_{540, 960};
    float pixelsPerReference_ = 1;
    Locate locate_;
    Vec2 fly_{};
    bool fire_ = false;
    bool held_ = false;
    Vec2 position_{};
    Vec2 last_{};
    Step step_ = Step::None;
    Button tapping_ = Button::Ability;
    Vec2 tapAt_{};
};

}  // namespace hd
