#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hd {

// A named piece of mono sound in memory. Clips never change once made; replacing a clip of the
// same name makes a new one, so a sound already playing keeps its data.
class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> samples, int sampleRate);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    const std::vector<float>& Samples() const { return samples_; }
    float Length() const;  // seconds
    // Unique for the life of the process: lets a backend cache its upload of this clip.
    uint64_t Serial() const { return serial_; }

private:
    std::string name_;
    std::vector<float> samples_;
    int sampleRate_;
    uint64_t serial_;
};

}  // namespace hd
