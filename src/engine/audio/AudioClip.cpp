/*
 * Converts sound between floats and 16-bit samples and gives each constructed clip its own serial
 * number. The constructors differ only in where the samples and the frame count come from.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace hd {

namespace {
std::atomic<uint64_t> g_nextSerial{1};
}

int16_t AudioClip::ToPcm(float s) {
    // A broken sample would reach the device as a loud click or worse; silence it instead.
    if (!std::isfinite(s)) return 0;
    // Full scale is 32767 both ways, so -1 becomes -32767 and 0.5 becomes 16384. Samples divides
    // by the same number.
    return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
}

AudioClip::AudioClip(std::string name, const std::vector<float>& samples, int sampleRate)
    : name_(std::move(name)),
      pcm_(samples.size()),
      frames_(samples.size()),
      sampleRate_(sampleRate),
      serial_(g_nextSerial++) {
    for (size_t i = 0; i < samples.size(); ++i) pcm_[i] = ToPcm(samples[i]);
}

// The frame count is read from the member after the move; this relies on pcm_ being declared
// before frames_.
AudioClip::AudioClip(std::string name, std::vector<int16_t> pcm, int sampleRate)
    : name_(std::move(name)),
      pcm_(std::move(pcm)),
      frames_(pcm_.size()),
      sampleRate_(sampleRate),
      serial_(g_nextSerial++) {}

AudioClip::AudioClip(std::string name, Silent silent, int sampleRate)
    : name_(std::move(name)), frames_(silent.frames), sampleRate_(sampleRate), serial_(g_nextSerial++) {}

std::vector<float> AudioClip::Samples() const {
    std::vector<float> out(frames_, 0.0f);
    for (size_t i = 0; i < pcm_.size(); ++i) out[i] = static_cast<float>(pcm_[i]) / 32767.0f;
    return out;
}

float AudioClip::Length() const {
    return sampleRate_ > 0 ? static_cast<float>(static_cast<double>(frames_) / sampleRate_) : 0.0f;
}

}  // namespace hd
