#include "presentation/ButtonSounds.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"

namespace game {

void ButtonSounds::Describe(hd::ClassBuilder<ButtonSounds>& b) {
    b.Field("source", &ButtonSounds::source).Field("sound", &ButtonSounds::sound);
}

void ButtonSounds::OnStart() {
    seen_ = GetWorld().Events().ButtonPresses();
}

void ButtonSounds::OnFrame() {
    const long long presses = GetWorld().Events().ButtonPresses();
    if (presses == seen_) return;
    seen_ = presses;
    if (source) source->PlayOneShot(sound);
}

}  // namespace game
