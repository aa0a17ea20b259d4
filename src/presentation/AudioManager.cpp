/*
 * Runs the background music and the mixer levels behind the ambience and effect switches. OnCreate
 * claims instance if it is free and sets the ambient level from the store; after that OnFrame
 * keeps adding deltaVolume to the music volume. Death uses this same drift as a fade-out and
 * schedules Destruction, which removes the owner of instance. The Ambient setting is read from the
 * store at each use and not cached, so the toggle and the snapshots see the same value.
 */
#include "presentation/AudioManager.h"

#include <algorithm>

#include "core/Records.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"

namespace game {

namespace {
constexpr float kOnDb = 0.0f;
constexpr float kSilentDb = -80.0f;
constexpr float kSnapshotSeconds = 0.2f;
}  // namespace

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

void AudioManager::OnCreate() {
    if (instance == nullptr) instance = this;
    // Works on the owner of instance, which for a second manager is the first one's object and not
    // its own.
    if (dontDestroyOnLoad) GetWorld().DontDestroyOnLoad(&instance->Owner());
    GetWorld().Audio().Mixer().SetFloat("AmbientVolume", Store().GetInt("Ambient") == 1 ? kOnDb : kSilentDb);
}

void AudioManager::OnFrame() {
    // A step per frame, not per second. The audio system holds the volume of a playing source
    // within 0..1; a source that is not playing yet is held here.
    hd::AudioSource* music = backgroundMusic.Get();
    // A volume already outside 0..1 is left alone. Inside it the drift stops at the ends: 0.995
    // with a step of 0.01 becomes 1.
    if (music && music->volume >= 0.0f && music->volume <= 1.0f)
        music->volume = std::clamp(music->volume + deltaVolume, 0.0f, 1.0f);
}

void AudioManager::APlay() {
    if (backgroundMusic) backgroundMusic->Play();
}

void AudioManager::SetClip(int id) {
    // An id outside the list keeps the current clip. Playback is not started here; that is left to
    // APlay.
    if (backgroundMusic && id >= 0 && id < static_cast<int>(ambientAudio.size()))
        backgroundMusic->clip = ambientAudio[static_cast<size_t>(id)];
}

void AudioManager::SetDeltaVolume(float value) {
    deltaVolume = value;
}

void AudioManager::SetSnapshot(int id) {
    // A request made while ambience is off is dropped, not remembered: switching ambience on later
    // does not apply it.
    if (Store().GetInt("Ambient") != 1) return;
    if (id < 0 || id >= static_cast<int>(snapshots.size())) return;
    GetWorld().Audio().Mixer().TransitionToSnapshot(snapshots[static_cast<size_t>(id)], kSnapshotSeconds);
}

void AudioManager::ToggleAmbient() {
    hd::AudioMixer& mixer = GetWorld().Audio().Mixer();
    if (Store().GetInt("Ambient") != 0) {
        mixer.SetFloat("AmbientVolume", kSilentDb);
        Store().SetInt("Ambient", 0);
    } else {
        mixer.SetFloat("AmbientVolume", kOnDb);
        Store().SetInt("Ambient", 1);
    }
    Store().Save();
}

// Moves the effect and interface groups together. Nothing is stored here, so the caller has to
// keep the setting.
void AudioManager::ToggleSounds(bool enabled) {
    hd::AudioMixer& mixer = GetWorld().Audio().Mixer();
    mixer.SetFloat("SoundsVolume", enabled ? kOnDb : kSilentDb);
    mixer.SetFloat("UIVolume", enabled ? kOnDb : kSilentDb);
}

void AudioManager::Death() {
    // At this step full volume needs 100 frames to reach zero, while the destruction below waits
    // for its delay and not for silence.
    deltaVolume = -0.01f;
    Log(hd::FloatToText(deltaVolume));
    Invoke("Destruction", 1.5f);
}

void AudioManager::Destruction() {
    if (instance) Destroy(&instance->Owner());
}

}  // namespace game
