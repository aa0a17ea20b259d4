#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class RectTransform;
}

namespace game {

// Sizes the armour bar to the chosen ship once the first encounter is behind the player.
class bar : public hd::Component {
public:
    hd::Ref<hd::RectTransform> _rectTransform;

    void OnStart() override;

    static void Describe(hd::ClassBuilder<bar>& b);
};

}  // namespace game
