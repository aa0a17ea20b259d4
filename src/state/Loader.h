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

private:
    // Spawns list[index]; an index outside the list is logged and spawns nothing.
    void SpawnListed(const std::vector<hd::Ref<hd::GameObject>>& list, const char* what, int index,
                     hd::Vec3 position);
};

}  // namespace game
