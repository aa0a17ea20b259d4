/*
 * Scales the speed and acceleration of projectiles that enter a trigger and reverses it when they
 * leave. Both handlers pick projectiles through Affected, and the reversal is right only if
 * slowing and the side flags stay unchanged in between.
 */
#include "combat/AuraBullet.h"

#include "core/Names.h"
#include "engine/physics/Collider.h"
#include "weapons/AccelerateBullet.h"

namespace game {

void AuraBullet::Describe(hd::ClassBuilder<AuraBullet>& b) {
    b.Field("slowing", &AuraBullet::slowing)
        .Field("isPlayer", &AuraBullet::isPlayer)
        .Field("all", &AuraBullet::all);
}

AccelerateBullet* AuraBullet::Affected(hd::Collider& other) const {
    hd::GameObject& obj = other.Owner();
    bool qualifies = (obj.CompareTag(hd::tags::kEnemyBullet) && (isPlayer || all)) ||
                     (obj.CompareTag(hd::tags::kPlayerBullet) && (!isPlayer || all));
    return qualifies ? obj.GetComponent<AccelerateBullet>() : nullptr;
}

void AuraBullet::OnTriggerEnter(hd::Collider& other) {
    AccelerateBullet* bullet = Affected(other);
    if (!bullet) return;
    // With slowing 0.5 the speed halves and the acceleration is divided by 51. Slowing must stay
    // below 1, because the exit divides by 1 - slowing.
    bullet->startSpeed = bullet->startSpeed * (1 - slowing);
    bullet->stepAccelerate = bullet->stepAccelerate / ((slowing + 0.01f) * 100);
}

void AuraBullet::OnTriggerExit(hd::Collider& other) {
    AccelerateBullet* bullet = Affected(other);
    if (!bullet) return;
    bullet->startSpeed = bullet->startSpeed / (1 - slowing);
    bullet->stepAccelerate = bullet->stepAccelerate * ((slowing + 0.01f) * 100);
}

}  // namespace game
