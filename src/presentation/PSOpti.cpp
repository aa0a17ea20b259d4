/*
 * Reads the emitter's start size once, then every frame writes the parent's local x scale times
 * that size, so repeated frames never compound; without a parent the last scale stays.
 */
#include "presentation/PSOpti.h"

#include "engine/render/ParticleEmitter.h"
#include "engine/scene/GameObject.h"

namespace game {

void PSOpti::Describe(hd::ClassBuilder<PSOpti>&) {}

void PSOpti::OnStart() {
    thisPS = Owner().GetComponent<hd::ParticleEmitter>();
    if (thisPS) psStartScale = thisPS->startSize;
}

void PSOpti::OnFrame() {
    if (!thisPS) return;
    if (hd::GameObject* parent = Tf().Parent()) startScale = parent->transform.LocalScale().x;
    thisPS->startRotation = Tf().Rotation();
    thisPS->startSize = startScale * psStartScale;
}

}  // namespace game
