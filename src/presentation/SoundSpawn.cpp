#include "presentation/SoundSpawn.h"

#include "engine/audio/AudioSource.h"

namespace game {

void SoundSpawn::Describe(hd::ClassBuilder<SoundSpawn>& b) {
    b.Field("source", &SoundSpawn::source)
        .Field("sound", &SoundSpawn::sound)
        .Field("pitchMinMax", &SoundSpawn::pitchMinMax);
}

void SoundSpawn::OnStart() {}

}  // namespace game
