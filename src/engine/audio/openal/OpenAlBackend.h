#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace hd {

// The sound device through OpenAL Soft. Voices are cheap bookkeeping; the device's sources are
// a bounded pool handed to voices when they play. When the pool runs dry the quietest
// non-looping voice gives way (the oldest among equals), or the newcomer stays silent when it
// is quieter still; looping voices (music, engines) are never cut. Clips are uploaded once
// each and kept by serial. Group low-passes use EFX filters when the device has them.
class OpenAlBackend : public AudioBackend {
public:
    static constexpr int kDefaultSources = 48;

    // An empty name opens the default device.
    explicit OpenAlBackend(std::string deviceName = "", int maxSources = kDefaultSources);
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    bool Open() override;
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
    void Update() override;

    bool HasEfx() const { return efx_ != nullptr; }
    // The open device as OpenAL names it; empty before Open() succeeds.
    std::string DeviceName() const;
    int SourceCount() const { return static_cast<int>(sources_.size()); }
    bool HasSource(VoiceId v) const;
    size_t BufferCount() const { return buffers_.size(); }
    // Frames whose calls the device refused (checked once per Update); 0 in a healthy run.
    int ErrorFrames() const { return errorFrames_; }

    // EFX's low-pass is a high shelf above a fixed reference frequency (5 kHz in OpenAL Soft);
    // the shelf gain is what a first-order low-pass at `cutoffHz` passes at that frequency,
    // scaled so the open cutoff (22 kHz) is exactly 1. A linear cutoff/22000 would muffle
    // 900 Hz to -28 dB where the filter it stands for gives -15 dB.
    static float GainHfForCutoff(float cutoffHz);

private:
    struct Efx;
    struct Voice {
        int group = 0;
        unsigned buffer = 0;  // 0 until a clip is queued
        float length = 0;     // of the queued clip, seconds
        float gain = 1, pitch = 1;
        bool loop = false;
        bool playing = false;  // between Play and Stop
        unsigned source = 0;   // 0: none held (not playing yet, or it gave way)
        uint64_t startedAt = 0;
    };
    struct GroupFilter {
        unsigned filter = 0;
        float gainHf = 1;
    };

    bool Ready();  // device open, not lost, and our context current
    Voice* Get(VoiceId v);
    unsigned TakeSource(const Voice& forVoice);
    void Release(Voice& voice);
    void ApplyFilter(const Voice& voice);
    unsigned BufferFor(const AudioClip& clip);

    std::string deviceName_;
    int maxSources_;
    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    bool lost_ = false;
    bool canCheckConnection_ = false;
    std::unique_ptr<Efx> efx_;
    std::vector<unsigned> sources_;  // every source made
    std::vector<unsigned> free_;
    std::unordered_map<uint64_t, unsigned> buffers_;  // by clip serial
    std::unordered_map<VoiceId, Voice> voices_;
    std::vector<GroupFilter> groups_;
    VoiceId next_ = 1;
    uint64_t playCount_ = 0;
    int errorFrames_ = 0;
};

}  // namespace hd
