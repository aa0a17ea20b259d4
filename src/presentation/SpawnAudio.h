#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Starts the level music after a delay, an ordinary theme or the boss theme, and fades it in.
class SpawnAudio : public hd::Component {
public:
    float invokeSpawn = 0;
    int type = 0;
    float increasingSoundSpeed = 0;

    void OnCreate() override;

    void SetRandomBossTheme();
    void AMVolumeIncreasing();

    static void Describe(hd::ClassBuilder<SpawnAudio>& b);
};

}  // namespace game
