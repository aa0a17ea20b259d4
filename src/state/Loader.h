#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Places the chosen loadout (ship, gun, device) when the level scene starts.
class Loader : public hd::Component {
public:
    std::vector<hd::Ref<hd::GameObject>> ships;
    std::vector<hd::Ref<hd::GameObject>> guns;
    std::vector<hd::Ref<hd::GameObject>> devices;
    hd::Ref<hd::GameObject> meetingGun;
    hd::Ref<hd::GameObject> meetingShip;
    hd::Ref<hd::GameObject> meetingDevice;

    void OnCreate() override;
    void OnStart() override;

    static void Describe(hd::ClassBuilder<Loader>& b);
};

}  // namespace game
