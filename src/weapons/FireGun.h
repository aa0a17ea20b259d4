#pragma once
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class AudioSource;
}  // namespace hd

namespace game {

// Fire gun: flames from the centre barrel, the template chosen by level, with a shot sound.
class FireGun : public hd::Component {
public:
    hd::Ref<hd::GameObject> bullet_1;
    hd::Ref<hd::GameObject> fastFire2;
    hd::Ref<hd::GameObject> fastFire3;
    hd::Ref<hd::GameObject> fastFire4;
    hd::Ref<hd::GameObject> coldFire;
    hd::Ref<hd::GameObject> secondFire_1;
    hd::Ref<hd::GameObject> secondFire_2;
    hd::Ref<hd::GameObject> secondFire_3;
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

    static void Describe(hd::ClassBuilder<FireGun>& b);

private:
    void Find();
    void Fire();
};

}  // namespace game
