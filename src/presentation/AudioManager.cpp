#include "presentation/AudioManager.h"

#include "engine/audio/AudioSource.h"

namespace game {

void AudioManager::Describe(hd::ClassBuilder<AudioManager>& b) {
    b.Field("MasterMixer", &AudioManager::MasterMixer)
        .Field("AmbientMixer", &AudioManager::AmbientMixer)
        .Field("SoundsMixer", &AudioManager::SoundsMixer)
        .Field("UIMixer", &AudioManager::UIMixer)
        .Field("snapshots", &AudioManager::snapshots)
        .Field("ambientAudio", &AudioManager::ambientAudio)
        .Field("backgroundMusic", &AudioManager::backgroundMusic)
        .Field("deltaVolume", &AudioManager::deltaVolume)
        .Field("dontDestroyOnLoad", &AudioManager::dontDestroyOnLoad)
        .Method("APlay", &AudioManager::APlay)
        .Method("SetClip", &AudioManager::SetClip)
        .Method("SetDeltaVolume", &AudioManager::SetDeltaVolume)
        .Method("SetSnapshot", &AudioManager::SetSnapshot)
        .Method("ToggleAmbient", &AudioManager::ToggleAmbient)
        .Method("ToggleSounds", &AudioManager::ToggleSounds)
        .Method("Death", &AudioManager::Death)
        .Method("Destruction", &AudioManager::Destruction);
}

void AudioManager::OnCreate() {}
void AudioManager::OnFrame() {}
void AudioManager::APlay() {}
void AudioManager::SetClip(int id) {}
void AudioManager::SetDeltaVolume(float value) {}
void AudioManager::SetSnapshot(int id) {}
void AudioManager::ToggleAmbient() {}
void AudioManager::ToggleSounds(bool enabled) {}
void AudioManager::Death() {}
void AudioManager::Destruction() {}

}  // namespace game
