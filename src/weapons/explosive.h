#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class SpriteRenderer;
}  // namespace hd

namespace game {

// Explosion sprite that grows and fades out over its lifetime.
class explosive : public hd::Component {
public:
    float stepIncreasing = 0;
    float lifeTime = 0;
    hd::Ref<hd::SpriteRenderer> sprite;
    float startScale = 0.01f;

    void OnStart() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<explosive>& b);
};

}  // namespace game
