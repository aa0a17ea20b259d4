#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class Image;
}  // namespace hd

namespace game {

// Secondary launcher: charges while the screen is held and, released after a full charge, sends two
// torpedoes from the ship at 45 degrees either side of straight up.
class Torpedo : public hd::Component {
public:
    hd::Ref<hd::GameObject> torpedo_0;
    hd::Ref<hd::GameObject> _player;
    hd::Ref<hd::Image> bar;
    float reload = 0;
    float timer = 0;
    hd::Ref<hd::GameObject> bullet_0;  // the two torpedoes of the last launch
    hd::Ref<hd::GameObject> bullet_1;

    void OnStart() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<Torpedo>& b);

private:
    void Launch();
};

}  // namespace game
