#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class SettingsStore;
}

namespace game {

// A gun button of the hangar: its lock and the hint on how to get the gun show while the gun
// is not owned (code 0 is always owned).
class GunSlot : public hd::Component {
public:
    int code = 0;
    hd::Ref<hd::GameObject> lock;
    hd::Ref<hd::GameObject> hint;

    bool Owned() const;
    // The gun the ship flies with ("CodeGun").
    bool Selected() const;
    // The hangar's rule on a save: code 0 always, 1..8 while their key exists. The two guns the
    // game gives at every start when absent count as owned before that start has run.
    static bool OwnedIn(const hd::SettingsStore& store, int code);

    void OnFrame() override;

    static void Describe(hd::ClassBuilder<GunSlot>& b);
};

}  // namespace game
