#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

class HPShip;

// Ship 1: mends its armour a point at a time; its blast is paid for in armour.
class Regetor : public hd::Component {
public:
    int shipLevel = 0;
    hd::Ref<hd::GameObject> explosion;
    hd::Ref<hd::GameObject> fastExplosion;
    hd::Ref<hd::GameObject> mainShip;
    hd::Ref<HPShip> _shipHP;
    float reloadRegeneration = 1.5f;
    float reloading = 0;

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void Use();

    static void Describe(hd::ClassBuilder<Regetor>& b);
};

}  // namespace game
