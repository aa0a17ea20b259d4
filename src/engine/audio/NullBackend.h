#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace hd {

// Silent device for headless runs and tests: it keeps what it was told so tests can read it.
class NullBackend : public AudioBackend {
public:
    struct Voice {
        int group = 0;
        std::string clip;  // clip name; empty until data is queued
        float gain = 1;
        float pitch = 1;
        bool loop = false;
        bool playing = false;
        float offset = 0;  // offset of the last Play
    };
    struct Group {
        float gain = 1;
        float lowPassHz = 22000;
    };

    // The spares at their full number from the start, with room for a clip's name: a scene change
    // frees many voices at once, and a busy fight needs more than any before it.
    NullBackend();

    bool Open() override { return true; }
    VoiceId CreateVoice(int group) override;
    void DestroyVoice(VoiceId v) override;
    void QueueClip(VoiceId v, const AudioClip& clip) override;
    void SetGain(VoiceId v, float gain) override;
    void SetPitch(VoiceId v, float pitch) override;
    void SetLoop(VoiceId v, bool loop) override;
    void Play(VoiceId v, float offsetSeconds) override;
    void Stop(VoiceId v) override;
    void SetGroupGain(int group, float gain) override;
    void SetGroupLowPass(int group, float cutoffHz) override;
    void Update() override {}

    const std::map<VoiceId, Voice>& Voices() const { return voices_; }
    const Voice* FindVoice(VoiceId v) const;
    // The playing voices of a clip, in creation order.
    std::vector<const Voice*> PlayingVoicesOf(const std::string& clip) const;
    const std::vector<Group>& Groups() const { return groups_; }

private:
    static constexpr size_t kSpareVoices = 256;
    static constexpr size_t kClipNameRoom = 48;
    Voice* Get(VoiceId v);
    Group& GroupAt(int group);

    std::map<VoiceId, Voice> voices_;
    std::vector<std::map<VoiceId, Voice>::node_type> spare_;
    std::vector<Group> groups_;
    VoiceId next_ = 1;
};

}  // namespace hd
