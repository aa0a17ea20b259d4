#include "presentation/SpawnAudio.h"

namespace game {

void SpawnAudio::Describe(hd::ClassBuilder<SpawnAudio>& b) {
    b.Field("invokeSpawn", &SpawnAudio::invokeSpawn)
        .Field("type", &SpawnAudio::type)
        .Field("increasingSoundSpeed", &SpawnAudio::increasingSoundSpeed)
        .Method("SetRandomBossTheme", &SpawnAudio::SetRandomBossTheme)
        .Method("AMVolumeIncreasing", &SpawnAudio::AMVolumeIncreasing);
}

void SpawnAudio::OnCreate() {}
void SpawnAudio::SetRandomBossTheme() {}
void SpawnAudio::AMVolumeIncreasing() {}

}  // namespace game
