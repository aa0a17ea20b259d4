#include "combat/AuraBullet.h"

namespace game {

void AuraBullet::Describe(hd::ClassBuilder<AuraBullet>& b) {
    b.Field("slowing", &AuraBullet::slowing)
        .Field("isPlayer", &AuraBullet::isPlayer)
        .Field("all", &AuraBullet::all);
}

void AuraBullet::OnTriggerEnter(hd::Collider& other) {}
void AuraBullet::OnTriggerExit(hd::Collider& other) {}

}  // namespace game
