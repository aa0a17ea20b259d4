#pragma once
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Loadout spawner of the test scene: places the ship, gun or device named by the "Testing" text.
class TestLoader : public hd::Component {
public:
    std::string type;
    int index = 0;
    hd::Ref<hd::GameObject> testGun;
    hd::Ref<hd::GameObject> testShip;
    hd::Ref<hd::GameObject> testDevice;
    std::vector<hd::Ref<hd::GameObject>> ships;
    std::vector<hd::Ref<hd::GameObject>> guns;
    std::vector<hd::Ref<hd::GameObject>> devices;

    void OnCreate() override;
    void OnStart() override;

    static void Describe(hd::ClassBuilder<TestLoader>& b);

private:
    std::string testing_;      // the saved text as read
    bool wellFormed_ = false;  // "<type>-<integer>"
};

}  // namespace game
