#include "presentation/SoundSpawn.h"

#include "engine/audio/AudioSource.h"

namespace game {

void SoundSpawn::Describe(hd::ClassBuilder<SoundSpawn>& b) {
    b.Field("source", &SoundSpawn::source)
        .Field("sound", &SoundSpawn::sound)
        .Field("pitchMinMax", &SoundSpawn::pitchMinMax);
}

void SoundSpawn::OnStart() {
    float pitch = RandomFloat(pitchMinMax.x, pitchMinMax.y);
    hd::AudioSource* s = source.Get();
    if (!s) return;
    s->pitch = pitch;
    // Objects spawned far above the play area stay silent.
    if (Position().y < 40.0f) s->PlayOneShot(sound, 1.0f);
}

}  // namespace game
