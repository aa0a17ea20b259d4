#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Calls one object in at the top of the screen as it starts; with goBoss it also turns the
// stored level into a boss level, keeping the level number.
class SpawnInvoke : public hd::Component {
public:
    hd::Ref<hd::GameObject> go;
    bool goBoss = false;

    void OnStart() override;

    static void Describe(hd::ClassBuilder<SpawnInvoke>& b);
};

}  // namespace game
