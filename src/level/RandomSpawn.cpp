/*
 * Counts down to a series of random spawns whose size follows the saved level number. OnStart
 * reads that number once, OnFrame runs the timer, and SpawnSeries picks and places the objects.
 */
#include "level/RandomSpawn.h"

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "level/SceneManager.h"
#include "state/SavedKeys.h"

namespace game {

void RandomSpawn::Describe(hd::ClassBuilder<RandomSpawn>& b) {
    b.Field("objects", &RandomSpawn::objects)
        .Field("A1objects", &RandomSpawn::A1objects)
        .Field("point", &RandomSpawn::point)
        .Field("reload", &RandomSpawn::reload)
        .Field("series", &RandomSpawn::series)
        .Field("spread", &RandomSpawn::spread)
        .Field("checkCountScene", &RandomSpawn::checkCountScene);
}

int RandomSpawn::SeriesFor(int n) {
    // Below level 10 the series is empty: the timer keeps cycling but nothing spawns.
    if (n <= 9) return 0;
    if (n <= 14) return 1;
    if (n <= 34) return 2;
    return 3;
}

void RandomSpawn::OnStart() {
    if (!point) point = &Owner();
    timer = reload;
    lvl = SavedKeys::ReadInt(*this, "LevelIndex");
    // Replaces any value set in the field before.
    series = static_cast<float>(SeriesFor(lvl));
    Log(std::to_string(lvl));
}

void RandomSpawn::OnFrame() {
    timer -= Time().delta;
    if (timer > 0) return;
    if (checkCountScene) {
        // Without a director there is no limit to hold back for.
        const SceneManager* sm = SceneManager::instance.Get();
        // The timer stays at or below zero here, so the check repeats each frame and the series
        // comes as soon as there is room. The limit is tested once per series, not per object.
        if (sm && sm->sceneCountEnemies >= sm->maxSceneCountEnemies) return;
    }
    SpawnSeries();
    timer = reload;
}

void RandomSpawn::SpawnSeries() {
    const std::vector<hd::Ref<hd::GameObject>>& list = lvl < 40 ? objects : A1objects;
    for (int spawned = 0; static_cast<float>(spawned) < series; ++spawned) {
        if (list.empty()) {
            if (!reportedEmpty_)
                Log("RandomSpawn on " + Owner().Name() + ": nothing to spawn from " +
                    (lvl < 40 ? "objects" : "A1objects") + ", skipped");
            reportedEmpty_ = true;
            return;
        }
        const hd::Ref<hd::GameObject>& pick =
            list[static_cast<size_t>(RandomInt(0, static_cast<int>(list.size())))];
        // The point may have gone with its object; the spawner's own place stands in for it.
        const hd::Vec3 centre = point ? point->transform.Position() : Position();
        // Each axis is drawn on its own, so the objects fill a square: a spread of 2 covers 4 by 4
        // units around the centre.
        const float x = RandomFloat(-spread, spread);
        const float y = RandomFloat(-spread, spread);
        Spawn(pick, centre + hd::Vec3{x, y, 0});
    }
}

}  // namespace game
