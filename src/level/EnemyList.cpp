#include "level/EnemyList.h"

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

void EnemyList::OnCreate() {}
void EnemyList::RefreshAdds() {}
void EnemyList::Additive20() {}
void EnemyList::Additive40() {}
void EnemyList::Additive55() {}
void EnemyList::Additive70() {}

}  // namespace game
