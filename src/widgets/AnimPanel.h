#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class Animation;
}

namespace game {

// A panel whose opening clip runs to its end at once each time the panel is shown.
class AnimPanel : public hd::Component {
public:
    hd::Ref<hd::Animation> anim;
    std::string nameAnim;

    void OnEnable() override;

    static void Describe(hd::ClassBuilder<AnimPanel>& b);
};

}  // namespace game
