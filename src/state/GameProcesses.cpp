/*
 * Keeps the state of the level being played and ends it in defeat or victory. Death shows the
 * defeat reward and panel and leaves the saved level number alone; Final shows the victory panel,
 * moves the save on to the next level and hands over to VarsManager. Both set ended, but only
 * Final sets won. Panels, rewards and managers are optional, each tested before use.
 */
#include "state/GameProcesses.h"

#include <climits>

#include "core/Names.h"
#include "core/Saturating.h"
#include "engine/store/SettingsStore.h"
#include "level/MeetingManager.h"
#include "level/SceneManager.h"
#include "state/RewardController.h"
#include "state/SavedKeys.h"
#include "state/VarsManager.h"
#include "ui/PanelMethods.h"

namespace game {

void GameProcesses::Describe(hd::ClassBuilder<GameProcesses>& b) {
    b.Field("alive", &GameProcesses::alive)
        .Field("completed", &GameProcesses::completed)
        .Field("canInstantiate", &GameProcesses::canInstantiate)
        .Field("_panelMethods", &GameProcesses::_panelMethods)
        .Field("needPMethods", &GameProcesses::needPMethods)
        .Field("canControl", &GameProcesses::canControl)
        .Method("Death", &GameProcesses::Death)
        .Method("DeathInvoke", &GameProcesses::DeathInvoke)
        .Method("Final", &GameProcesses::Final);
}

void GameProcesses::OnCreate() {
    // The first component keeps the singleton; another created while it is set does not take it
    // over.
    if (instance == nullptr) instance = this;
    canControl = true;
}

void GameProcesses::OnStart() {
    if (!needPMethods) return;
    hd::GameObject* controller = Find(hd::names::kPanelController);
    // Without a panel controller this is null, and Death and Final then skip both the panel and
    // the time stop.
    _panelMethods = controller ? controller->GetComponent<PanelMethods>() : nullptr;
}

void GameProcesses::OnDestroy() {
    canInstantiate = false;
}

void GameProcesses::Death() {
    Log("level " + std::to_string(Store().GetInt("LevelIndex")) + " lost");
    // A first encounter lost is played again from the start.
    if (MeetingManager::instance) MeetingManager::instance->completable = false;
    if (RewardController::instance) RewardController::instance->ShowOnDefeat();
    if (_panelMethods) {
        _panelMethods->ActivatePanel(1);
        _panelMethods->TimeStop();
    }
    ended = true;
}

void GameProcesses::DeathInvoke() {
    Invoke("Death", 1.5f);
}

void GameProcesses::Final() {
    if (_panelMethods) {
        _panelMethods->GoRight(2);
        _panelMethods->TimeStop();
    }
    ended = true;
    won = true;
    hd::SettingsStore& s = Store();
    VarsManager* vm = VarsManager::instance.Get();
    if (!vm) Log("GameProcesses: no VarsManager, the next keys and the earnings are left as they are");

    const int wonLevel = SavedKeys::ReadInt(*this, "LevelIndex");
    // Winning level 10 makes new boss and location keys; winning level 11 keeps them.
    if (vm && wonLevel % 5 == 0) {
        s.SetString("KeyBoss", vm->CreateBossKey());
        s.SetString("KeyLocation", vm->CreateLocationKey());
    }
    // A hand-edited level number at the top of the range stays there rather than wrapping.
    const int next = wonLevel < INT_MAX ? wonLevel + 1 : wonLevel;
    s.SetInt("LevelIndex", next);
    // The key is made for the new number, not the won one, so that the saved pair agrees.
    if (vm) s.SetString("KeyLevel", vm->KreateKey(next));

    SceneManager* director = SceneManager::instance.Get();
    if (director && director->noDamage) {
        const bool boss = director->typeLevel == 5;
        const char* counter = boss ? "NoDamageBoss" : "NoDamageLvl";
        s.SetInt(counter, hd::SaturatingAdd(s.GetInt(counter), 1));
        // A value of 1 counts as owned both in the ship selector, which asks only for the key, and
        // in Loader, which wants more than 0.
        s.SetInt(boss ? "BerserkShipBooster" : "LowShipRegenerator", 1);
        // The counter is already raised here, so 1 means the first such win; a later one finds 2
        // or more and adds no reward.
        if (RewardController::instance && s.GetInt(counter) == 1)
            RewardController::instance->AddOtherReward(boss ? 6 : 5);
    }

    if (vm)
        vm->FinishLevel();
    else
        alive = false;  // what FinishLevel would have done first
    // Comes last, so the level number, keys and counters set above go out in one save.
    s.Save();
}

}  // namespace game
