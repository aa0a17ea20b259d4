#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class Slider;
class Text;
}  // namespace hd

namespace game {

// The control-sensitivity slider: shows the saved "Sensivity" and writes it back every frame.
class SliderScript : public hd::Component {
public:
    hd::Ref<hd::Slider> slider;
    hd::Ref<hd::Text> valueCount;
    float valueSlider = 0;

    void OnCreate() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<SliderScript>& b);
};

}  // namespace game
