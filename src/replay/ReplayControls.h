#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class Text;
}

namespace game {

// What the controls ask of the replay being watched.
struct ReplayControlState {
    bool paused = false;
    int speed = 1;
    bool exit = false;
};

// The controls over a replay being watched: pause, 1x/2x/4x and a way out. They live in a
// world of their own drawn over the replay, so they never touch the state the replay checks.
class ReplayControls : public hd::Component {
public:
    static inline ReplayControlState state;

    hd::Ref<hd::Text> speedLabel;  // shows "2×" or "II"
    hd::Ref<hd::GameObject> pausedMark;

    void TogglePause();
    void SetSpeed(int speed);
    void Exit();
    // Recorded frames to step for one shown frame: 0 while paused.
    static int FramesPerShow() { return state.paused ? 0 : state.speed; }

    void OnFrame() override;
    static void Describe(hd::ClassBuilder<ReplayControls>& b);
};

}  // namespace game
