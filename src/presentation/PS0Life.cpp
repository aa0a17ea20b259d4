/*
 * Sets the emitter's start lifetime to zero once, when the component starts.
 */
#include "presentation/PS0Life.h"

#include "engine/render/ParticleEmitter.h"

namespace game {

void PS0Life::Describe(hd::ClassBuilder<PS0Life>&) {}

void PS0Life::OnStart() {
    if (auto* ps = Owner().GetComponent<hd::ParticleEmitter>()) ps->startLifetime = 0;
}

}  // namespace game
