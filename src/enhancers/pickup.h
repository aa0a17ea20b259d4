#pragma once
#include <string>
#include <vector>

#include "engine/reflect/Name.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/BlockPool.h"
#include "engine/scene/Component.h"

namespace game {

// A dropped enhancer of a random kind; touching it arms the ship with that kind.
class pickup : public hd::Component {
public:
    hd::Ref<hd::GameObject> enhance;
    hd::PooledVector<hd::Name> sprites;
    int curEnch = 0;

    void OnStart() override;
    void OnTriggerEnter(hd::Collider& other) override;

    static void Describe(hd::ClassBuilder<pickup>& b);
};

}  // namespace game
