#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Timed self-destruction and timed or posthumous spawning; animation events call Spawn and Death.
class AnimationMethods : public hd::Component {
public:
    bool isDestroy = false;
    float timeDestroy = 0;
    bool idsInstObj = false;
    hd::Ref<hd::GameObject> instObj;
    float invoking = 0;
    bool instOnDeath = false;

    void OnStart() override;
    void OnDestroy() override;

    using hd::Component::Spawn;  // Spawn() would hide it otherwise
    void Spawn();
    void Death();

    static void Describe(hd::ClassBuilder<AnimationMethods>& b);
};

}  // namespace game
