/*
 * Turns the saved difficulty number into play factors: SavedDifficulty maps it to the enum, and
 * RulesOf starts from the neutral defaults and changes only what Easy or Hard alters.
 */
#include "state/Difficulty.h"

#include "engine/store/SettingsStore.h"

namespace game {

Difficulty SavedDifficulty(const hd::SettingsStore& store) {
    const int v = store.GetInt("Difficulty", 0);
    return v == 1 ? Difficulty::Easy : v == 2 ? Difficulty::Hard : Difficulty::Normal;
}

DifficultyRules RulesOf(Difficulty d) {
    DifficultyRules r;
    if (d == Difficulty::Easy) r.shipArmour = 2;
    if (d == Difficulty::Hard) {
        r.enemyHitPoints = 1.75f;
        r.enemyFireRate = 2;
        r.shipArmour = 0.8f;
        r.escapesPay = false;
    }
    return r;
}

}  // namespace game
