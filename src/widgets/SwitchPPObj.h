#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Keeps the version of a layout made for the saved language: entry 0 the English one, entry 1
// the Russian one; the other is removed when the scene starts.
class SwitchPPObj : public hd::Component {
public:
    std::vector<hd::Ref<hd::GameObject>> objects;

    void OnStart() override;

    static void Describe(hd::ClassBuilder<SwitchPPObj>& b);
};

}  // namespace game
