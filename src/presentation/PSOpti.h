#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class ParticleEmitter;
}

namespace game {

// Keeps new particles in step with the object: sized by the parent's scale, turned with the object.
class PSOpti : public hd::Component {
public:
    hd::Ref<hd::ParticleEmitter> thisPS;
    float startScale = 1;
    float psStartScale = 0;

    void OnStart() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<PSOpti>& b);
};

}  // namespace game
