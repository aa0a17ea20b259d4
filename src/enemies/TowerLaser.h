#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class LineRenderer;
}  // namespace hd

namespace game {

// Beam laser: warm-up piece, then a beam cast along the muzzle up to the first hit on one layer.
class TowerLaser : public hd::Component {
public:
    hd::Ref<hd::LineRenderer> _Lrenderer;
    hd::Ref<hd::GameObject> preLaser;
    hd::Ref<hd::GameObject> startLaser;
    hd::Ref<hd::GameObject> laseObj;
    hd::Ref<hd::GameObject> endLaser;
    float maxRange = 40;
    std::string _layerMask;
    uint32_t mask = 0;
    hd::Ref<hd::GameObject> start;
    hd::Ref<hd::GameObject> laser;
    hd::Ref<hd::GameObject> end;
    float timeInvokeLaser = 0;
    bool isPlayer = false;
    hd::Ref<hd::GameObject> barrel;
    hd::Ref<hd::GameObject> barrelPoint;
    std::array<hd::Vec3, 2> zeroes{};

    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

    void CreateLaser();
    void StartAttack();
    void EndLaser();

    static void Describe(hd::ClassBuilder<TowerLaser>& b);

private:
    // The beam piece exists and is not already on its way out.
    bool BeamShown() const;
};

}  // namespace game
