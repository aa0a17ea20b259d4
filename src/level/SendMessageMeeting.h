#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// One step of the first encounter's script: when its object goes, it tells MeetingManager what
// comes next.
class SendMessageMeeting : public hd::Component {
public:
    bool needTimer = false;
    int type = 0;
    int setIndex = 0;
    int secondTipIndex = 0;
    float rectY = -500;
    float timeDestroy = 0;
    float timer = 0;

    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

    static void Describe(hd::ClassBuilder<SendMessageMeeting>& b);
};

}  // namespace game
