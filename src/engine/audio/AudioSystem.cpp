#include "engine/audio/AudioSystem.h"

namespace hd {
AudioSystem::~AudioSystem() = default;
void AudioSystem::Update(float) {}
}  // namespace hd
