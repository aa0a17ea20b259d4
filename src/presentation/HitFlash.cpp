/*
 * Watches its own object's hit points for a drop, then lightens the sprite briefly and spawns an
 * effect. OnStart records the base colour and points that OnFrame compares with, so the code
 * dealing damage need not call it.
 */
#include "presentation/HitFlash.h"

#include "combat/HPEnemy.h"
#include "combat/HPShip.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"

namespace game {

void HitFlash::Describe(hd::ClassBuilder<HitFlash>& b) {
    b.Field("effect", &HitFlash::effect)
        .Field("cooldown", &HitFlash::cooldown)
        .Field("flashTime", &HitFlash::flashTime)
        .Field("strength", &HitFlash::strength);
}

void HitFlash::OnStart() {
    enemy_ = Owner().GetComponent<HPEnemy>();
    ship_ = Owner().GetComponent<HPShip>();
    sprite_ = Owner().GetComponent<hd::SpriteRenderer>();
    if (sprite_) base_ = sprite_->color;
    last_ = Points();
}

float HitFlash::Points() const {
    if (enemy_) return enemy_->hitPoints;
    if (ship_) return static_cast<float>(ship_->hitPoints);
    return 0;
}

void HitFlash::OnFrame() {
    const float dt = Time().delta;
    wait_ -= dt;
    const float now = Points();
    if (now < last_) {
        flashing_ = flashTime;
        // Each drop restarts the flash, but the effect also waits for the cooldown.
        if (effect && wait_ <= 0) {
            Spawn(effect, Position());
            wait_ = cooldown;
        }
    }
    last_ = now;

    if (!sprite_) return;
    if (flashing_ > 0) {
        flashing_ -= dt;
        const float k = strength;
        // Mixes towards white: a red of 0.2 at strength 0.75 becomes 0.2 + 0.8 * 0.75 = 0.8.
        sprite_->color = {base_.r + (1 - base_.r) * k, base_.g + (1 - base_.g) * k,
                          base_.b + (1 - base_.b) * k, base_.a};
        if (flashing_ <= 0) sprite_->color = base_;
    }
}

}  // namespace game
