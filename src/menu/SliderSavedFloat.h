#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class Slider;
}

namespace game {

// Puts a slider at a saved float when it is created (the colour sliders), without calling its
// bindings; the bindings store later changes.
class SliderSavedFloat : public hd::Component {
public:
    hd::Ref<hd::Slider> slider;
    std::string keyPP;

    void OnCreate() override;

    static void Describe(hd::ClassBuilder<SliderSavedFloat>& b);
};

}  // namespace game
