#pragma once
#include <deque>
#include <string>

#include "core/Math.h"

namespace hd {

// A menu key of the frame: arrows, Tab / Shift+Tab, Enter, and the developer chord.
enum class NavKey { None, Up, Down, Left, Right, Next, Previous, Activate, Developer };

// What the player last used: texts name its keys and buttons.
enum class InputDevice { Mouse, Keyboard, Pad, Touch };

// One frame of the primary pointer (left mouse button or first finger), window pixels,
// y growing downward as the window reports it.
struct InputFrame {
    bool held = false;      // primary pointer down during this frame
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame
    Vec2 position{};
    Vec2 delta{};  // motion since the previous frame
    int touchCount = 0;
    bool pauseRequest = false;  // Esc
    NavKey nav = NavKey::None;  // menus move their focus with it; recorded when set
};

// Where frames come from: SDL, scripts (tests), the autoplay bot, a replay.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual InputFrame Next(double realDelta) = 0;
};

// Plays queued frames, then keeps the pointer state of the last one (held stays held,
// pressed/released edges are not repeated).
class ScriptedInput : public InputSource {
public:
    void Push(const InputFrame& f) { queue_.push_back(f); }
    // Convenience: press at p, hold for n frames moving by step each frame, release.
    void Drag(Vec2 from, Vec2 step, int frames);
    void Press(Vec2 p);
    void Release();
    void Hold(Vec2 p, int frames);
    InputFrame Next(double realDelta) override;
    bool Empty() const { return queue_.empty(); }

private:
    std::deque<InputFrame> queue_;
    InputFrame last_;
};

}  // namespace hd
