#pragma once
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class AudioSource;
}  // namespace hd

namespace game {

// Rocket gun: one rocket from the centre barrel, a heavier one with every level or two, with a shot sound.
class RocketGun : public hd::Component {
public:
    hd::Ref<hd::GameObject> rocket1;
    hd::Ref<hd::GameObject> rocket2;
    hd::Ref<hd::GameObject> rocket3;
    hd::Ref<hd::GameObject> rocket4;
    hd::Ref<hd::GameObject> rocket5;
    hd::Ref<hd::GameObject> rocket6;
    hd::Ref<hd::GameObject> rocket7;
    hd::Ref<hd::GameObject> rocket8;
    std::vector<hd::Ref<hd::GameObject>> barrels;
    float firerate = 0;
    float reloadFire = 0;
    int gunLevel = 0;
    std::string sound;
    hd::Ref<hd::AudioSource> shot;
    hd::Vec2 pitchMinMax;

    void OnStart() override;
    void OnFrame() override;
    void OnPhysics() override;

    using hd::Component::Find;  // Find() would hide it otherwise

    static void Describe(hd::ClassBuilder<RocketGun>& b);

private:
    void Find();
    void Fire();
};

}  // namespace game
