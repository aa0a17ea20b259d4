#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// A gun button of the hangar: its lock and the hint on how to get the gun show while the gun
// is not owned (code 0 is always owned).
class GunSlot : public hd::Component {
public:
    int code = 0;
    hd::Ref<hd::GameObject> lock;
    hd::Ref<hd::GameObject> hint;

    bool Owned() const;

    void OnFrame() override;

    static void Describe(hd::ClassBuilder<GunSlot>& b);
};

}  // namespace game
