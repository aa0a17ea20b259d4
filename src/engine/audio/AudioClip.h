#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hd {

// A named piece of mono sound in memory, kept as 16-bit samples (what the device plays; half the
// memory of floats). Clips never change once made; replacing a clip of the same name makes a
// new one, so a sound already playing keeps its data.
class AudioClip {
public:
    // Float samples in -1..1 (beyond is clipped, anything not finite is silence).
    AudioClip(std::string name, const std::vector<float>& samples, int sampleRate);
    AudioClip(std::string name, std::vector<int16_t> pcm, int sampleRate);
    // A silent stand-in that only has a length: what a piece of music is where nobody hears it.
    struct Silent {
        size_t frames = 0;
    };
    AudioClip(std::string name, Silent silent, int sampleRate);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    const std::vector<int16_t>& Pcm() const { return pcm_; }
    // The samples as floats (a copy: for tests and tools, not for playback).
    std::vector<float> Samples() const;
    size_t FrameCount() const { return frames_; }
    bool IsStandIn() const { return pcm_.empty() && frames_ > 0; }
    float Length() const;  // seconds
    // Unique for the life of the process: lets a backend cache its upload of this clip.
    uint64_t Serial() const { return serial_; }

    static int16_t ToPcm(float sample);

private:
    std::string name_;
    std::vector<int16_t> pcm_;
    size_t frames_ = 0;
    int sampleRate_;
    uint64_t serial_;
};

}  // namespace hd
