/*
 * Builds the enemy lists of a level in OnCreate. It reads the saved level number, lets RefreshAdds
 * append extra enemies to the tier lists, then groups pointers to those lists by faction and the
 * factions into TotalEnemies and EventEnemies. The extras come from additiveEnemies by fixed
 * index, so the order of that list decides which faction and tier each enemy joins.
 */
#include "level/EnemyList.h"

#include <string>

#include "engine/store/SettingsStore.h"
#include "state/SavedKeys.h"

namespace game {

void EnemyList::Describe(hd::ClassBuilder<EnemyList>& b) {
    b.Field("dsLow", &EnemyList::dsLow)
        .Field("dsMed", &EnemyList::dsMed)
        .Field("dsHigh", &EnemyList::dsHigh)
        .Field("dsElite", &EnemyList::dsElite)
        .Field("emLow", &EnemyList::emLow)
        .Field("emMed", &EnemyList::emMed)
        .Field("emHigh", &EnemyList::emHigh)
        .Field("emElite", &EnemyList::emElite)
        .Field("th20Low", &EnemyList::th20Low)
        .Field("th20Med", &EnemyList::th20Med)
        .Field("th20High", &EnemyList::th20High)
        .Field("th20Elite", &EnemyList::th20Elite)
        .Field("gALow", &EnemyList::gALow)
        .Field("gAMed", &EnemyList::gAMed)
        .Field("gAHigh", &EnemyList::gAHigh)
        .Field("gAElite", &EnemyList::gAElite)
        .Field("fomLow", &EnemyList::fomLow)
        .Field("fomMed", &EnemyList::fomMed)
        .Field("fomHigh", &EnemyList::fomHigh)
        .Field("fomElite", &EnemyList::fomElite)
        .Field("QVirusLow", &EnemyList::QVirusLow)
        .Field("QVirusMed", &EnemyList::QVirusMed)
        .Field("QVirusHigh", &EnemyList::QVirusHigh)
        .Field("QVirusElite", &EnemyList::QVirusElite)
        .Field("additiveEnemies", &EnemyList::additiveEnemies)
        .Method("RefreshAdds", &EnemyList::RefreshAdds);
}

void EnemyList::OnCreate() {
    // The first list keeps the slot; a later one does not replace it while it is set.
    if (instance == nullptr) instance = this;
    levelIndex = SavedKeys::ReadInt(*this, "LevelIndex");
    RefreshAdds();
    dragonSystems = {&dsLow, &dsMed, &dsHigh, &dsElite};
    emerald = {&emLow, &emMed, &emHigh, &emElite};
    the20th = {&th20Low, &th20Med, &th20High, &th20Elite};
    gelidAlloy = {&gALow, &gAMed, &gAHigh, &gAElite};
    fom = {&fomLow, &fomMed, &fomHigh, &fomElite};
    // The faction vectors are copied here, so they must be filled before this line.
    // TotalEnemies[2][1] is then th20Med, the second tier of the third faction.
    TotalEnemies = {dragonSystems, emerald, the20th, gelidAlloy, fom};
    QVirus = {&QVirusLow, &QVirusMed, &QVirusHigh, &QVirusElite};
    EventEnemies = {QVirus};
}

void EnemyList::RefreshAdds() {
    // The steps add up: level 45 passes the first two and takes entries 0 to 19, level 71 takes
    // all 42. Each call appends afresh, so a second one would add the same entries again.
    if (levelIndex >= 21) Additive20();
    if (levelIndex >= 41) Additive40();
    if (levelIndex >= 56) Additive55();
    if (levelIndex >= 71) Additive70();
}

void EnemyList::Add(TierList& list, int index) {
    if (index < static_cast<int>(additiveEnemies.size())) {
        list.push_back(additiveEnemies[static_cast<size_t>(index)]);
        return;
    }
    if (!reportedMissing_) {
        // One flag serves all indices: with 30 entries at level 71 only the missing index 30 is
        // logged, though 31 to 41 are skipped too.
        reportedMissing_ = true;
        Log("EnemyList: additiveEnemies has no entry " + std::to_string(index) + ", skipped");
    }
}

void EnemyList::Additive20() {
    Add(th20Low, 0);
    Add(th20Med, 1);
    Add(dsLow, 2);
    Add(dsLow, 3);
    Add(emLow, 4);
    Add(emMed, 5);
    Add(gALow, 6);
    Add(gAMed, 7);
    Add(fomLow, 8);
    Add(fomLow, 9);
}

void EnemyList::Additive40() {
    Add(th20Low, 10);
    Add(th20Med, 11);
    Add(dsLow, 12);
    Add(dsHigh, 13);
    Add(emLow, 14);
    Add(emHigh, 15);
    Add(gAMed, 16);
    Add(gAHigh, 17);
    Add(fomMed, 18);
    Add(fomMed, 19);
}

// Entries 20 to 30, reached from level 56; nothing here goes to a Low tier.
void EnemyList::Additive55() {
    Add(th20Med, 20);
    Add(th20High, 21);
    Add(th20Elite, 22);
    Add(dsHigh, 23);
    Add(dsElite, 24);
    Add(emMed, 25);
    Add(emElite, 26);
    Add(gAMed, 27);
    Add(gAElite, 28);
    Add(fomHigh, 29);
    Add(fomElite, 30);
}

void EnemyList::Additive70() {
    Add(th20High, 31);
    Add(th20High, 32);
    Add(th20Elite, 33);
    Add(dsMed, 34);
    Add(dsElite, 35);
    Add(emHigh, 36);
    Add(emElite, 37);
    Add(gAHigh, 38);
    Add(gAElite, 39);
    Add(fomHigh, 40);
    Add(fomElite, 41);
}

}  // namespace game
