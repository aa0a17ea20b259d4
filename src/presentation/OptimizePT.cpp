/*
 * Scales a trail's time or a particle emitter's rate once, at creation, by the saved graphics
 * preset; a later change of preset does not reach objects already created.
 */
#include "presentation/OptimizePT.h"

#include "engine/render/ParticleEmitter.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"

namespace game {

void OptimizePT::Describe(hd::ClassBuilder<OptimizePT>& b) {
    b.Field("trail", &OptimizePT::trail);
}

void OptimizePT::OnCreate() {
    const int preset = Store().GetInt("GraphicPreset", 1);
    float emission = 1, length = 1;
    switch (preset) {
        case 0:
            emission = 0.5f, length = 0.5f;
            break;
        case 1:
            break;
        case 2:
            emission = 2, length = 1.3f;
            break;
        default:
            Log("Error Graphic");
            return;
    }
    if (trail) {
        // Multiplies the value already set: a time of 2 becomes 1 under preset 0 and 2.6 under
        // preset 2.
        if (auto* t = Owner().GetComponent<hd::TrailRenderer>()) t->time *= length;
    } else if (auto* ps = Owner().GetComponent<hd::ParticleEmitter>()) {
        ps->emissionRateMultiplier *= emission;
    }
}

}  // namespace game
