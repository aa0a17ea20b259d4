#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class AudioSource;
}

namespace game {

// Plays the short victory or defeat phrase once, when the level ends.
class Stinger : public hd::Component {
public:
    hd::Ref<hd::AudioSource> source;
    std::string victory;
    std::string defeat;

    void OnFrame() override;

    static void Describe(hd::ClassBuilder<Stinger>& b);

private:
    bool played_ = false;
};

}  // namespace game
