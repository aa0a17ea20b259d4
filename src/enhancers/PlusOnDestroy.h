#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Pays a currency or raises an achievement counter when its object goes, and grants the unlocks
// the counters lead to.
class PlusOnDestroy : public hd::Component {
public:
    std::string keyPP;
    int count = 1;
    int type = 0;

    void OnDestroy() override;

    static void Describe(hd::ClassBuilder<PlusOnDestroy>& b);
};

}  // namespace game
