#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Removes its object on touching a tagged object, spawns an effect and may count the event.
class DestroyOnTouch : public hd::Component {
public:
    std::string dangerTag;
    hd::Ref<hd::GameObject> onDestroyGO;
    std::string keyPP;

    void OnTriggerEnter(hd::Collider& other) override;

    static void Describe(hd::ClassBuilder<DestroyOnTouch>& b);
};

}  // namespace game
