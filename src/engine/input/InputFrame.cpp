/*
 * Queues scripted pointer frames and hands out one per Next call. When the queue runs dry, the
 * last frame's lasting state is repeated, so a press stays held until a Release is queued.
 */
#include "engine/input/InputFrame.h"

namespace hd {

void ScriptedInput::Press(Vec2 p) {
    InputFrame f;
    f.held = true;
    f.pressed = true;
    f.position = p;
    f.touchCount = 1;
    Push(f);
}

void ScriptedInput::Hold(Vec2 p, int frames) {
    for (int i = 0; i < frames; ++i) {
        InputFrame f;
        f.held = true;
        f.position = p;
        f.touchCount = 1;
        Push(f);
    }
}

void ScriptedInput::Release() {
    InputFrame f;
    f.released = true;
    // Lets go where the pointer will be by then: at the newest queued frame, or at the last one
    // handed out.
    f.position = queue_.empty() ? last_.position : queue_.back().position;
    Push(f);
}

// Queues frames + 2 entries: from (0, 0) with step (10, 0) and 3 frames, five entries ending in a
// release at (30, 0).
void ScriptedInput::Drag(Vec2 from, Vec2 step, int frames) {
    Press(from);
    Vec2 p = from;
    for (int i = 0; i < frames; ++i) {
        p += step;
        InputFrame f;
        f.held = true;
        f.position = p;
        f.delta = step;
        f.touchCount = 1;
        Push(f);
    }
    Release();
}

InputFrame ScriptedInput::Next(double) {
    if (!queue_.empty()) {
        last_ = queue_.front();
        queue_.pop_front();
        return last_;
    }
    InputFrame f = last_;
    f.pressed = false;
    f.released = false;
    f.delta = {};
    f.pauseRequest = false;
    f.nav = NavKey::None;  // a key press, like the edges, happens once
    if (!f.held) f.touchCount = 0;
    last_ = f;
    return f;
}

}  // namespace hd
