#pragma once
#include "core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class SpriteRenderer;
}

namespace game {

class HPEnemy;
class HPShip;

// Feedback for a hit on its object's hull (an enemy's or the ship's): the picture flashes white for
// a moment and an effect (spark and sound) is spawned, at most once per cooldown so a stream of
// bullets does not turn into noise.
class HitFlash : public hd::Component {
public:
    hd::Ref<hd::GameObject> effect;
    float cooldown = 0.12f;
    float flashTime = 0.08f;
    float strength = 0.75f;  // 0: no flash, 1: pure white

    void OnStart() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<HitFlash>& b);

private:
    float Points() const;

    hd::Ref<HPEnemy> enemy_;
    hd::Ref<HPShip> ship_;
    hd::Ref<hd::SpriteRenderer> sprite_;
    hd::Rgba base_;
    float last_ = 0;
    float flashing_ = 0;
    float wait_ = 0;
};

}  // namespace game
