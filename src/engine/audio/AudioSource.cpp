/*
 * Keeps the playback state of one source, a main sound and a list of one-shots, and asks the audio
 * system to do the work. Starting a sound registers the source with the system, whose Update then
 * moves the time and drives the voices. Stopping, disabling or destroying the source releases it
 * again.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"

namespace hd {

void AudioSource::Describe(ClassBuilder<AudioSource>& b) {
    b.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("output", &AudioSource::output);
    b.Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause)
        .Method("PlayOneShot",
                static_cast<void (AudioSource::*)(const std::string&)>(&AudioSource::PlayOneShot));
}

AudioSource::~AudioSource() {
    if (system_) system_->Release(*this);
}

bool AudioSource::CanPlay() const {
    return HasWorld() && Owner().InScene() && IsActiveAndEnabled();
}

void AudioSource::Play() {
    if (!CanPlay()) return;
    // An empty clip ends the main sound but leaves running one-shots alone.
    if (clip.empty()) {
        main_.playing = false;
        if (system_) system_->DropVoice(main_);
        return;
    }
    AudioSystem& audio = GetWorld().Audio();
    audio.Hold(*this);
    audio.StartSound(main_, clip);
    paused_ = false;
}

void AudioSource::Stop() {
    main_.playing = false;
    main_.time = 0;
    paused_ = false;
    // Release must run before the clear: it drops the one-shots' voices, whose ids would be lost
    // with the list.
    if (system_) system_->Release(*this);
    oneShots_.clear();
}

void AudioSource::Pause() {
    if (IsPlaying()) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    if (!CanPlay() || clipName.empty()) return;
    AudioSystem& audio = GetWorld().Audio();
    audio.Hold(*this);
    // With 16 shots running, the 17th replaces the first.
    if (oneShots_.size() >= kMaxOneShots) {
        // A rapid-fire gun would otherwise pile up voices; the oldest shot is the least missed.
        audio.DropVoice(oneShots_.front());
        oneShots_.erase(oneShots_.begin());
    }
    Sound& s = oneShots_.emplace_back();
    audio.StartSound(s, clipName);
    // StartSound leaves volumeScale alone. Values above 1 are kept, negative and non-finite ones
    // become 0.
    s.volumeScale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
}

bool AudioSource::IsPlaying() const {
    return !paused_ && (main_.playing || !oneShots_.empty());
}

void AudioSource::SetPlaybackTime(float seconds) {
    if (!main_.playing || !std::isfinite(seconds)) return;
    float length = main_.data ? main_.data->Length() : 0.0f;
    main_.time = std::clamp(seconds, 0.0f, length);
    // The next push sees this flag and plays the voice again from the new time.
    main_.restart = true;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace hd
