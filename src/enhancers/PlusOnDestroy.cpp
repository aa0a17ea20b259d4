/*
 * Turns an object's destruction during play into a payout. OnDestroy first adds count to a
 * currency in VarsManager or to a saved counter, then compares the saved counters with the unlock
 * table and saves the store. The payout has to come first, so that a counter reaching its goal
 * unlocks in the same call.
 */
#include "enhancers/PlusOnDestroy.h"

#include <algorithm>

#include "core/Saturating.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "state/GameProcesses.h"
#include "state/RewardController.h"
#include "state/VarsManager.h"

namespace game {

namespace {

struct Unlock {
    const char* counter;
    int value;
    const char* key;
    int reward;
};

constexpr Unlock kUnlocks[] = {
    {"BossesDefeat", 1, "RocketGun", 0}, {"HighDefeat", 30, "HighShipTurret", 4},
    {"RaresDefeat", 3, "BubbleGun", 2},  {"EliteDefeat", 1, "WaveGun", 1},
    {"FireThrower", 1, "FireGun", 3},
};

}  // namespace

void PlusOnDestroy::Describe(hd::ClassBuilder<PlusOnDestroy>& b) {
    b.Field("keyPP", &PlusOnDestroy::keyPP)
        .Field("count", &PlusOnDestroy::count)
        .Field("type", &PlusOnDestroy::type);
}

void PlusOnDestroy::OnDestroy() {
    // Leaving a level tears down whatever is still alive: that is no victory over it.
    if (!GameProcesses::instance || !GameProcesses::instance->canInstantiate) return;
    hd::SettingsStore& s = Store();
    if (type == 2) {
        if (VarsManager::instance) VarsManager::instance->currentPositronium += count;
    } else if (type == 1) {
        if (VarsManager::instance) VarsManager::instance->currentMoney += count;
    } else if (!keyPP.empty()) {
        s.SetInt(keyPP, hd::SaturatingAdd(s.GetInt(keyPP), count));
    }

    for (const Unlock& u : kUnlocks) {
        // The match is exact: RaresDefeat at 3 sets BubbleGun to 1 and adds reward 2. While the
        // counter stays at 3, later calls find BubbleGun owned and add no further reward.
        if (s.GetInt(u.counter) != u.value) continue;
        const int owned = s.GetInt(u.key);
        if (RewardController::instance && owned <= 0) RewardController::instance->AddOtherReward(u.reward);
        // A level bought in the shop is kept.
        s.SetInt(u.key, std::max(owned, 1));
        if (u.reward == 3) Log("fire");
    }
    s.Save();
}

}  // namespace game
