#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cmath>

namespace hd {

namespace {
std::atomic<uint64_t> g_nextSerial{1};
}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate), serial_(g_nextSerial++) {
    // A broken sample would reach the device as a loud click or worse; silence it instead.
    for (float& s : samples_)
        if (!std::isfinite(s)) s = 0;
}

float AudioClip::Length() const {
    return sampleRate_ > 0 ? static_cast<float>(static_cast<double>(samples_.size()) / sampleRate_) : 0.0f;
}

}  // namespace hd
