#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Wave gun: straight waves from the barrels and, from level 2, a slow large wave on its own timer.
class WaveGun : public hd::Component {
public:
    hd::Ref<hd::GameObject> bullet_1;
    hd::Ref<hd::GameObject> fastWave;
    hd::Ref<hd::GameObject> slowWave;
    hd::Ref<hd::GameObject> superWaveC;
    hd::Ref<hd::GameObject> superWaveF;
    hd::Ref<hd::GameObject> superWaveS;
    hd::Ref<hd::GameObject> waveWave;
    std::vector<hd::Ref<hd::GameObject>> barrels;
    float firerate = 0;
    float reloadFire = 0;
    float reloadWaveWave = 0;
    float multiWWFirerate = 0;
    int gunLevel = 0;

    void OnStart() override;
    void OnFrame() override;
    void OnPhysics() override;

    using hd::Component::Find;  // Find() would hide it otherwise

    static void Describe(hd::ClassBuilder<WaveGun>& b);

private:
    void Find();
    void Fire();
};

}  // namespace game
