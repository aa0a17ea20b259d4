#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Catalogue of boss parts, indexed by the codes of the boss and mini keys. Lives in the menu
// scene and survives scene loads, so every level's bosses draw from the same lists.
class ConstructorManager : public hd::Component {
public:
    static inline hd::Ref<ConstructorManager> instance;

    std::vector<hd::Ref<hd::GameObject>> cores;
    std::vector<hd::Ref<hd::GameObject>> rightWings;
    std::vector<hd::Ref<hd::GameObject>> leftWings;
    std::vector<hd::Ref<hd::GameObject>> cabines;
    std::vector<hd::Ref<hd::GameObject>> tails;
    std::vector<hd::Ref<hd::GameObject>> superWeapons;
    std::vector<hd::Ref<hd::GameObject>> A1superWeapons;
    std::vector<hd::Ref<hd::GameObject>> minies;
    std::vector<hd::Ref<hd::GameObject>> underMinies;

    void OnCreate() override;

    static void Describe(hd::ClassBuilder<ConstructorManager>& b);
};

}  // namespace game
