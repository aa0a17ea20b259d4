#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Enemy catalogue of the level scene: tier lists per faction, grown with the level number.
class EnemyList : public hd::Component {
public:
    using TierList = std::vector<hd::Ref<hd::GameObject>>;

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
    // The nested lists point at the tier lists above, so a later change to a tier list is seen
    // through them.
    std::vector<TierList*> fom;
    std::vector<TierList*> dragonSystems;
    std::vector<TierList*> emerald;
    std::vector<TierList*> the20th;
    std::vector<TierList*> gelidAlloy;
    std::vector<TierList*> QVirus;
    std::vector<std::vector<TierList*>> TotalEnemies;
    std::vector<std::vector<TierList*>> EventEnemies;
    std::vector<hd::Ref<hd::GameObject>> additiveEnemies;

    void OnCreate() override;

    void RefreshAdds();

    static void Describe(hd::ClassBuilder<EnemyList>& b);

private:
    void Additive20();
    void Additive40();
    void Additive55();
    void Additive70();
    // Appends additiveEnemies[index] to 'list'; a missing entry is reported once and skipped.
    void Add(TierList& list, int index);

    bool reportedMissing_ = false;
};

}  // namespace game
