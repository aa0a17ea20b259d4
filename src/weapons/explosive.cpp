#include "weapons/explosive.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"

namespace game {

void explosive::Describe(hd::ClassBuilder<explosive>& b) {
    b.Field("stepIncreasing", &explosive::stepIncreasing)
        .Field("lifeTime", &explosive::lifeTime)
        .Field("startScale", &explosive::startScale);
}

void explosive::OnStart() {
    Destroy(&Owner(), lifeTime);
    sprite = Owner().GetComponent<hd::SpriteRenderer>();
    Tf().localScale = {startScale, startScale, 1};
}

void explosive::OnFrame() {
    const float dt = Time().delta;
    Tf().localScale.x += stepIncreasing * dt;
    Tf().localScale.y += stepIncreasing * dt;
    // Fades over exactly its lifetime; a lifetime of 0 has already destroyed it.
    if (sprite && lifeTime > 0) sprite->color.a -= dt / lifeTime;
}

}  // namespace game
