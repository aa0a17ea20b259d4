#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Trail that stays behind for a while when its parent goes.
class TrailControl : public hd::Component {
public:
    hd::Ref<hd::GameObject> parentThis;
    float timeDestroy = 0;
    hd::Vec3 offset;

    void OnStart() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<TrailControl>& b);
};

}  // namespace game
