#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class AudioSource;
}  // namespace hd

namespace game {

// One-shot effect sound with a random pitch, silent far above the play area.
class SoundSpawn : public hd::Component {
public:
    hd::Ref<hd::AudioSource> source;
    std::string sound;
    hd::Vec2 pitchMinMax;

    void OnStart() override;

    static void Describe(hd::ClassBuilder<SoundSpawn>& b);
};

}  // namespace game
