#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {

class AudioClip;
class AudioSystem;

// Plays clips of the world's clip library through a mixer group. Playback runs on real time
// (slow motion does not slow it), scaled by pitch. A source plays only while its object is in
// the scene, active and enabled; disabling or destroying it stops everything it plays.
// The audio system holds volume within 0..1 and pitch within 0..3 after each frame.
class AudioSource : public Component {
public:
    std::string clip;  // clip name
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;       // play `clip` each time the source is enabled
    std::string output = "Master";  // mixer group

    ~AudioSource() override;

    // From the start of `clip`. Changing `clip` while it plays stops it (at the next frame).
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip once on top of whatever plays, at volume x volumeScale; it follows this
    // source's volume, pitch and group while it runs.
    void PlayOneShot(const std::string& clipName, float volumeScale);
    void PlayOneShot(const std::string& clipName) { PlayOneShot(clipName, 1.0f); }
    // The clip or a one-shot is playing and the source is not paused.
    bool IsPlaying() const;
    bool IsPaused() const { return paused_; }
    // Position in `clip` in seconds.
    float PlaybackTime() const { return main_.time; }
    void SetPlaybackTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(ClassBuilder<AudioSource>& b);

private:
    friend class AudioSystem;
    struct Sound {
        std::shared_ptr<const AudioClip> data;  // null: the clip is missing and plays as silence
        const std::string* name = nullptr;      // a key of the system's start counts, which stay
        float time = 0;
        float volumeScale = 1;
        bool playing = false;
        bool fresh = true;    // started this frame: its first push starts at 0
        bool restart = true;  // the voice must (re)start at `time`
        AudioBackend::VoiceId voice = AudioBackend::kNoVoice;
        int voiceGroup = -1;
        bool voiceRunning = false;
    };
    static constexpr size_t kMaxOneShots = 16;

    bool CanPlay() const;

    Sound main_;
    PooledVector<Sound> oneShots_;  // pooled: sources come and go with their objects
    bool paused_ = false;
    AudioSystem* system_ = nullptr;  // set while the system holds this source
};

}  // namespace hd
