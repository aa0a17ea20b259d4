#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Menu scene: a first start goes straight to the level scene and its first encounter.
class StartMeeting : public hd::Component {
public:
    void OnCreate() override;

    static void Describe(hd::ClassBuilder<StartMeeting>& b);
};

}  // namespace game
