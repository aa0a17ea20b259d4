#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Bubble projectile: drifts and slows, then locks once onto a tagged target.
class BubbleBullet : public hd::Component {
public:
    float speed = 0;
    float lifetime = 0;
    float pingTime = 0;
    float startSpeed = 0;
    float slowingStep = 0;
    std::string targetTag;
    hd::Vec3 direction;

    void OnStart() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<BubbleBullet>& b);
};

}  // namespace game
