#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Leaves an object behind when its own object goes, until the saved key exists.
class DropOnce : public hd::Component {
public:
    std::string keyPP;
    hd::Ref<hd::GameObject> droppingObj;

    void OnDestroy() override;

    static void Describe(hd::ClassBuilder<DropOnce>& b);
};

}  // namespace game
