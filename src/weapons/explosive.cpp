/*
 * Sets the sprite's removal and starting size once, then grows and fades it by frame time.
 */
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
    Tf().SetLocalScale({startScale, startScale, 1});
}

void explosive::OnFrame() {
    const float dt = Time().delta;
    hd::Vec3 scale = Tf().LocalScale();
    // Growth is linear and independent of frame rate: from a startScale of 0.01 with
    // stepIncreasing 2, the scale is 1.01 after half a second.
    scale.x += stepIncreasing * dt;
    scale.y += stepIncreasing * dt;
    Tf().SetLocalScale(scale);
    // Fades over exactly its lifetime; a lifetime of 0 has already destroyed it.
    if (sprite && lifeTime > 0) sprite->color.a -= dt / lifeTime;
}

}  // namespace game
