#pragma once

namespace hd {

class AudioClip;

// What the audio system needs of a sound device. The system owns all the mixing decisions: a
// voice's gain is final (source volume and the whole group chain already applied), and the
// group values are the chain values of that group (gain product, lowest cutoff on the chain).
// A backend only applies a voice's group low-pass and reports the rest.
class AudioBackend {
public:
    using VoiceId = int;
    static constexpr VoiceId kNoVoice = -1;

    virtual ~AudioBackend() = default;

    // False when there is no device; the system then falls back to the null backend.
    virtual bool Open() = 0;
    // kNoVoice when the device has no voice left: that sound plays silently.
    virtual VoiceId CreateVoice(int group) = 0;
    virtual void DestroyVoice(VoiceId v) = 0;
    // The clip a voice plays; called once per voice before its first Play.
    virtual void QueueClip(VoiceId v, const AudioClip& clip) = 0;
    virtual void SetGain(VoiceId v, float gain) = 0;
    virtual void SetPitch(VoiceId v, float pitch) = 0;  // 0..3; 0 holds the voice still
    virtual void SetLoop(VoiceId v, bool loop) = 0;
    // Starts (or restarts) at an offset into the clip in seconds.
    virtual void Play(VoiceId v, float offsetSeconds) = 0;
    virtual void Stop(VoiceId v) = 0;
    virtual void SetGroupGain(int group, float gain) = 0;
    virtual void SetGroupLowPass(int group, float cutoffHz) = 0;
    // Once per frame after all voices and groups are pushed.
    virtual void Update() = 0;
};

}  // namespace hd
