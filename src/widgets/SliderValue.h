#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class Slider;
}

namespace game {

// A slider bound to a saved int: shows it at the start, stores the rounded value every tick.
class SliderValue : public hd::Component {
public:
    hd::Ref<hd::Slider> slider;
    std::string keyPP;

    void OnStart() override;
    void OnPhysics() override;

    static void Describe(hd::ClassBuilder<SliderValue>& b);
};

}  // namespace game
