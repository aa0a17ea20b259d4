#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Ship 5: piranhas that leave with the ship and hunt, and a larger pack on demand.
class Pack : public hd::Component {
public:
    int shipLevel = 0;
    hd::Ref<hd::GameObject> pirahna;
    hd::Ref<hd::GameObject> superpirahna;

    void OnCreate() override;
    void OnStart() override;
    void Use();

    static void Describe(hd::ClassBuilder<Pack>& b);

private:
    void Launch(const hd::Ref<hd::GameObject>& tpl, hd::Vec3 up);
};

}  // namespace game
