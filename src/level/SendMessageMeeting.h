#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// One step of the first encounter's script: when its object goes, it tells MeetingManager what
// comes next. A tip may wait for what it teaches (`waitFor`): it stays until the player has done
// it, then goes after a short beat; its timer is then only the generous limit of the wait.
class SendMessageMeeting : public hd::Component {
public:
    bool needTimer = false;
    int type = 0;
    int setIndex = 0;
    int secondTipIndex = 0;
    float rectY = -500;
    float timeDestroy = 0;
    float timer = 0;
    // 0 nothing (the timer alone), 1 fly a distance, 2 fire a while, 3 a moment of slow motion,
    // 4 use the ability.
    int waitFor = 0;

    static constexpr float kFlyUnits = 3;        // of ship travel
    static constexpr float kFireSeconds = 1;     // of pointer held
    static constexpr float kSlowSeconds = 0.6f;  // of slow motion, in real time
    static constexpr float kBeat = 0.75f;        // the tip stays this long once done

    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

    static void Describe(hd::ClassBuilder<SendMessageMeeting>& b);

private:
    bool Done();
    bool done_ = false;
    float progress_ = 0;
    bool hasLast_ = false;
    hd::Vec3 lastShip_{};
    int usesAtStart_ = -1;
};

}  // namespace game
