#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"

namespace hd {

class World;
class AudioClip;

// Clip library, mixer and playing sources of one world. The world calls Update() once per frame
// with the real delta; it advances playback and mixer transitions and pushes everything to the
// backend. Runs on the null backend until UseBackend() installs a device.
class AudioSystem {
public:
    // Reads the mixer from the project; throws DataError for a malformed "mixer" section.
    explicit AudioSystem(World& world);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    void Update(float unscaledDelta);

    AudioMixer& Mixer() { return mixer_; }
    const AudioMixer& Mixer() const { return mixer_; }

    // Registers (or replaces) a clip. Null, with one log line, for a sample rate that is not
    // positive. Sounds already playing keep the clip they started with.
    const AudioClip* AddClip(std::string name, std::vector<float> samples, int sampleRate);
    const AudioClip* FindClip(std::string_view name) const;

    // Samples on their way: music renders on a background thread so start-up does not wait.
    struct ClipSamples {
        std::vector<float> samples;
        std::vector<int16_t> pcm;  // used instead of `samples` when given
        int sampleRate = 0;        // 0: none came (cancelled or failed)
    };
    // Reserves a clip name whose samples are still being made. The first use of the name
    // (FindClip, or a sound starting with it) calls `finish`, which returns them, waiting if it
    // must; nothing else waits. AddClip of the same name drops the reservation.
    void AddClipLater(std::string name, std::function<ClipSamples()> finish);
    // The same, with the clip's length known beforehand: until a sound device is in use, playing
    // it plays a silent stand-in of that length, and nothing is made.
    void AddClipLater(std::string name, std::function<ClipSamples()> finish, size_t frames, int sampleRate);
    bool IsClipPending(std::string_view name) const { return pending_.count(std::string(name)) > 0; }
    // Runs first when the system goes: background work stops and joins here.
    void OnShutdown(std::function<void()> stop) { shutdown_.push_back(std::move(stop)); }
    // Work that only pays where sound is heard (rendering the music ahead of its first use).
    // StartBackgroundWork() runs it once, and only while a sound device is in use; the windowed
    // runner calls it after the first frame is shown, so start-up does not share the CPU with it.
    void AddBackgroundWork(std::function<void()> start) { background_.push_back(std::move(start)); }
    void StartBackgroundWork();
    bool HasDevice() const { return device_; }

    // How often each clip was started in this run, music included; for the end-of-run summary.
    std::map<std::string, int> StartedCounts() const;
    // "sounds played: <clip> <n>, ..." in clip order, or "sounds played: none".
    std::string StartedSummary() const;

    // volume x the gain of its group chain: what a source plays at.
    float EffectiveGain(const AudioSource& source) const;

    // Installs a device. When it does not open, logs once and keeps running silent on the
    // null backend; returns whether the device is in use.
    bool UseBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& Backend() { return *backend_; }

private:
    friend class AudioSource;
    using Sound = AudioSource::Sound;

    void Hold(AudioSource& s);
    void Release(AudioSource& s);  // drops its voices and lets go of it
    void StartSound(Sound& sound, const std::string& clipName);
    void DropVoice(Sound& sound);
    int GroupOf(const AudioSource& s);
    // Advances one sound; false once it has ended.
    bool Advance(Sound& sound, float delta, float pitch, bool loop);
    void Push(Sound& sound, const AudioSource& s, int group, float gain);
    void LogOnce(const std::string& line);
    // Turns a reserved name into its clip (waiting for it); the clip, or null.
    const AudioClip* Settle(const std::string& name) const;

    World& world_;
    AudioMixer mixer_;
    std::map<std::string, int> started_;
    std::unique_ptr<AudioBackend> backend_;
    // Mutable: looking a reserved clip up completes it, which changes nothing a caller can see
    // but the wait.
    mutable std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
    struct Pending {
        std::function<ClipSamples()> finish;
        size_t frames = 0;  // 0: unknown, no stand-in
        int sampleRate = 0;
    };
    mutable std::unordered_map<std::string, Pending> pending_;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> standIns_;
    std::vector<std::function<void()>> shutdown_;
    std::vector<std::function<void()>> background_;
    bool device_ = false;
    bool backgroundStarted_ = false;
    std::vector<AudioSource*> sources_;  // the ones with something to play, in order of first play
    std::vector<AudioSource*> idle_;     // scratch of Update
    std::vector<float> groupGains_;      // scratch of Update: each group's chain gain this frame
    std::set<std::string> logged_;
};

}  // namespace hd
