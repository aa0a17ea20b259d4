#pragma once
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class AudioSource;
}  // namespace hd

namespace game {

// Machine gun: one shot per volley from a random barrel, with fast, hard and freeze shots by level.
class MachineGun : public hd::Component {
public:
    hd::Ref<hd::GameObject> bullet_1;
    hd::Ref<hd::GameObject> fastBullet;
    hd::Ref<hd::GameObject> hardBullet;
    hd::Ref<hd::GameObject> freezeBullet;
    hd::Ref<hd::GameObject> annihilationBullet;
    std::vector<hd::Ref<hd::GameObject>> barrels;
    float firerate = 0;
    float reloadFire = 0;
    float spreadAngle = 0;
    int gunLevel = 0;
    int chanceSpeedBullet = 0;
    int chanceHardBullet = 0;
    int chanceFreezeBullet = 0;
    int select = 0;
    std::string sound;
    hd::Ref<hd::AudioSource> shot;
    hd::Vec2 pitchMinMax;

    void OnStart() override;
    void OnFrame() override;
    void OnPhysics() override;

    using hd::Component::Find;  // Find() would hide it otherwise

    static void Describe(hd::ClassBuilder<MachineGun>& b);

private:
    void Find();
    void Fire();
};

}  // namespace game
