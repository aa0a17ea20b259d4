/*
 * Moves a station down on each physics step and returns it to the top at a random x once it
 * reaches the lower border. The first station to start clones its own owner twice, and a static
 * counter shared by all stations stops the clones from cloning in turn. This relies on the clones
 * starting after the counter has been raised at the end of OnStart.
 */
#include "construction/StationMoving.h"

#include "engine/scene/World.h"
#include "level/SceneManager.h"

namespace game {

void StationMoving::Describe(hd::ClassBuilder<StationMoving>& b) {
    b.Field("speed", &StationMoving::speed)
        .Field("offsetX", &StationMoving::offsetX)
        .Field("borderYDown", &StationMoving::borderYDown)
        .Field("spawnYUp", &StationMoving::spawnYUp)
        .Field("mainMenu", &StationMoving::mainMenu)
        .Field("rotate", &StationMoving::rotate);
}

void StationMoving::OnStart() {
    // A boss level has a taller sky: stations come from higher up. Copies run this again.
    if (!mainMenu && SceneManager::instance && SceneManager::instance->typeLevel == 5)
        spawnYUp = spawnYUp * 1.0909091f;
    if (countStations != 0) return;

    const float x1 = RandomFloat(-offsetX, offsetX);
    const float x2 = RandomFloat(-offsetX, offsetX);
    hd::GameObject* first = Spawn(&Owner(), {x1, spawnYUp, 0});
    hd::GameObject* second = Spawn(&Owner(), {x2, 2 * spawnYUp, 0});
    for (hd::GameObject* copy : {first, second}) {
        if (!copy) continue;
        if (auto* m = copy->GetComponent<StationMoving>()) m->offsetX = offsetX;
    }
    if (rotate) {
        for (hd::GameObject* copy : {first, second}) {
            const int turn = RandomInt(0, 360);
            if (copy) copy->transform.Rotate(static_cast<float>(turn));
        }
    }
    countStations += 1;
}

void StationMoving::OnPhysics() {
    Tf().Translate({0, -speed * Time().delta, 0});
    if (Tf().Position().y <= borderYDown) {
        // Re-entry is at 1.7 times spawnYUp, so a value of 10 puts the station at y = 17.
        Tf().SetPosition({RandomFloat(-offsetX, offsetX), spawnYUp * 1.7f, 0});
        if (rotate) Tf().Rotate(static_cast<float>(RandomInt(0, 360)));
    }
}

void StationMoving::OnDestroy() {
    // Static state outlives a scene, so without this reset the first station of the next scene
    // would add no copies.
    countStations = 0;
}

}  // namespace game
