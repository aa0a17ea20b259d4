#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

class PanelMethods;

// Run state of the level: who may act, whether the level is won, and its defeat and victory.
class GameProcesses : public hd::Component {
public:
    static inline hd::Ref<GameProcesses> instance;
    bool alive = true;
    bool completed = false;
    bool canInstantiate = true;
    hd::Ref<PanelMethods> _panelMethods;
    bool needPMethods = true;
    bool canControl = true;
    // Set once the level is won or lost; pause and resume are dead from then on.
    bool ended = false;
    bool won = false;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    void Death();
    void DeathInvoke();
    void Final();

    static void Describe(hd::ClassBuilder<GameProcesses>& b);
};

}  // namespace game
