/*
 * Turns a saved integer level into decibels and writes them to the mixer each frame. OnCreate
 * stores the default when the key is missing, and OnFrame reads the level again only after the
 * store's revision, the key or the default changed.
 */
#include "menu/MixerLevel.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"

namespace game {

void MixerLevel::Describe(hd::ClassBuilder<MixerLevel>& b) {
    b.Field("keyPP", &MixerLevel::keyPP)
        .Field("parameters", &MixerLevel::parameters)
        .Field("defaultLevel", &MixerLevel::defaultLevel)
        .Field("maxLevel", &MixerLevel::maxLevel);
}

float MixerLevel::Decibels(int level, int maxLevel) {
    if (maxLevel <= 0 || level <= 0) return -80.0f;
    const float share = std::min(1.0f, static_cast<float>(level) / static_cast<float>(maxLevel));
    // With a maxLevel of 10, level 5 gives about -12 dB and level 1 gives -40 dB; the floor of -80
    // cuts in only when maxLevel is above 100.
    return std::max(-80.0f, 40.0f * std::log10(share));
}

void MixerLevel::OnCreate() {
    if (!keyPP.empty() && !Store().HasKey(keyPP)) Store().SetInt(keyPP, defaultLevel);
    OnFrame();
}

void MixerLevel::OnFrame() {
    // Deleting the saved data removes the key too: the sound stays at the default, not silent.
    const hd::SettingsStore& store = Store();
    if (store.Revision() != readAt_ || keyPP != readKey_ || defaultLevel != readDefault_) {
        level_ = store.HasKey(keyPP) ? store.GetInt(keyPP) : defaultLevel;
        readAt_ = store.Revision();
        readKey_ = keyPP;
        readDefault_ = defaultLevel;
    }
    const float db = Decibels(level_, maxLevel);
    for (const std::string& p : parameters) GetWorld().Audio().Mixer().SetFloat(p, db);
}

}  // namespace game
