#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class SpriteRenderer;
}  // namespace hd

namespace game {

class HPEnemy;

// Hit-point bar that follows an ordinary enemy and shows once it has been hurt.
class HPBarEnemy : public hd::Component {
public:
    hd::Ref<HPEnemy> _hpScript;
    hd::Ref<hd::GameObject> enemy;
    hd::Ref<hd::SpriteRenderer> bar;
    float maxHP = 0;
    hd::Vec3 offset;
    hd::Rgba startColor;

    void OnStart() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<HPBarEnemy>& b);
};

}  // namespace game
