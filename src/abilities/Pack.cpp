/*
 * Spawns hunters at the ship's position, each turned to its own heading: two at start and two per
 * use, with extra ones added once the upgrade level read in OnCreate reaches 2 and 8.
 */
#include "abilities/Pack.h"

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "state/SavedKeys.h"

namespace game {

void Pack::Describe(hd::ClassBuilder<Pack>& b) {
    b.Field("pirahna", &Pack::pirahna).Field("superpirahna", &Pack::superpirahna).Method("Use", &Pack::Use);
}

void Pack::OnCreate() {
    shipLevel = SavedKeys::ReadInt(*this, "ShipUpgrade");
}

void Pack::Launch(const hd::Ref<hd::GameObject>& tpl, hd::Vec3 up) {
    if (hd::GameObject* p = Spawn(tpl, Position(), 0)) p->transform.SetUp(up);
}

void Pack::OnStart() {
    Launch(pirahna, {1, 1, 0});
    Launch(pirahna, {-1, 1, 0});
    if (shipLevel >= 2) Launch(pirahna, {0, 1, 0});
}

void Pack::Use() {
    Launch(superpirahna, {1, 1, 0});
    Launch(superpirahna, {-1, 1, 0});
    // The second pair heads downwards, so from level 8 the four cover every diagonal.
    if (shipLevel >= 8) {
        Launch(superpirahna, {1, -1, 0});
        Launch(superpirahna, {-1, -1, 0});
    }
}

}  // namespace game
