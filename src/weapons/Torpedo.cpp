#include "weapons/Torpedo.h"

#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "weapons/GunBarrels.h"
#include "weapons/LauncherCharge.h"

namespace game {

void Torpedo::Describe(hd::ClassBuilder<Torpedo>& b) {
    b.Field("torpedo_0", &Torpedo::torpedo_0).Field("reload", &Torpedo::reload);
}

void Torpedo::OnStart() {
    _player = FindWithTag("Player");
    bar = FindChargeBar(*this);
}

void Torpedo::OnFrame() {
    if (ChargeAndRelease(*this, bar.Get(), reload, timer)) Launch();
}

void Torpedo::Launch() {
    // The ship may be gone (shot down, the launcher keeps charging): nothing to launch from.
    if (!_player) _player = FindWithTag("Player");
    const hd::GameObject* ship = _player.Get();
    if (!ship) return;
    const hd::Vec3 at = ship->transform.Position();
    bullet_0 = SpawnAlong(*this, torpedo_0, at, {1, 1, 0});
    bullet_1 = SpawnAlong(*this, torpedo_0, at, {-1, 1, 0});
}

}  // namespace game
