#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Enemy catalogue of the level scene: tier lists per faction, grown with the level number.
class EnemyList : public hd::Component {
public:
    static inline hd::Ref<EnemyList> instance;
    int levelIndex = 0;
    std::vector<hd::Ref<hd::GameObject>> dsLow;
    std::vector<hd::Ref<hd::GameObject>> dsMed;
    std::vector<hd::Ref<hd::GameObject>> dsHigh;
    std::vector<hd::Ref<hd::GameObject>> dsElite;
    std::vector<hd::Ref<hd::GameObject>> emLow;
    std::vector<hd::Ref<hd::GameObject>> emMed;
    std::vector<hd::Ref<hd::GameObject>> emHigh;
    std::vector<hd::Ref<hd::GameObject>> emElite;
    std::vector<hd::Ref<hd::GameObject>> th20Low;
    std::vector<hd::Ref<hd::GameObject>> th20Med;
    std::vector<hd::Ref<hd::GameObject>> th20High;
    std::vector<hd::Ref<hd::GameObject>> th20Elite;
    std::vector<hd::Ref<hd::GameObject>> gALow;
    std::vector<hd::Ref<hd::GameObject>> gAMed;
    std::vector<hd::Ref<hd::GameObject>> gAHigh;
    std::vector<hd::Ref<hd::GameObject>> gAElite;
    std::vector<hd::Ref<hd::GameObject>> fomLow;
    std::vector<hd::Ref<hd::GameObject>> fomMed;
    std::vector<hd::Ref<hd::GameObject>> fomHigh;
    std::vector<hd::Ref<hd::GameObject>> fomElite;
    std::vector<hd::Ref<hd::GameObject>> QVirusLow;
    std::vector<hd::Ref<hd::GameObject>> QVirusMed;
    std::vector<hd::Ref<hd::GameObject>> QVirusHigh;
    std::vector<hd::Ref<hd::GameObject>> QVirusElite;
    std::vector<std::vector<hd::Ref<hd::GameObject>>> fom;
    std::vector<std::vector<hd::Ref<hd::GameObject>>> dragonSystems;
    std::vector<std::vector<hd::Ref<hd::GameObject>>> emerald;
    std::vector<std::vector<hd::Ref<hd::GameObject>>> the20th;
    std::vector<std::vector<hd::Ref<hd::GameObject>>> gelidAlloy;
    std::vector<std::vector<hd::Ref<hd::GameObject>>> QVirus;
    std::vector<std::vector<std::vector<hd::Ref<hd::GameObject>>>> TotalEnemies;
    std::vector<std::vector<std::vector<hd::Ref<hd::GameObject>>>> EventEnemies;
    std::vector<hd::Ref<hd::GameObject>> additiveEnemies;

    void OnCreate() override;

    void RefreshAdds();

    static void Describe(hd::ClassBuilder<EnemyList>& b);

private:
    void Additive20();
    void Additive40();
    void Additive55();
    void Additive70();
};

}  // namespace game
