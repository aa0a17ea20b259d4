/*
 * Declares the shared point of access to the game's audio: other components reach it through
 * instance, and Describe exposes its actions by name.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class AudioSource;
}  // namespace hd

namespace game {

// Music source and mixer: ambience switch, exposed group volumes and snapshots.
class AudioManager : public hd::Component {
public:
    // Taken by the first manager created while it is empty; check it before use.
    static inline hd::Ref<AudioManager> instance;
    std::string MasterMixer;
    std::string AmbientMixer;
    std::string SoundsMixer;
    std::string UIMixer;
    std::vector<std::string> snapshots;
    std::vector<std::string> ambientAudio;
    hd::Ref<hd::AudioSource> backgroundMusic;
    // Added to the music volume every frame: negative fades out, 0 holds it.
    float deltaVolume = 0;
    bool dontDestroyOnLoad = true;

    void OnCreate() override;
    void OnFrame() override;

    void APlay();
    void SetClip(int id);
    void SetDeltaVolume(float value);
    void SetSnapshot(int id);
    void ToggleAmbient();
    void ToggleSounds(bool enabled);
    void Death();
    void Destruction();

    static void Describe(hd::ClassBuilder<AudioManager>& b);
};

}  // namespace game
