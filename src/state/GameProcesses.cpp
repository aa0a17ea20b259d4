#include "state/GameProcesses.h"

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

void GameProcesses::OnCreate() {}
void GameProcesses::OnStart() {}
void GameProcesses::OnDestroy() {}
void GameProcesses::Death() {}
void GameProcesses::DeathInvoke() {}
void GameProcesses::Final() {}

}  // namespace game
