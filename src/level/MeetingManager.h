#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class RectTransform;
}  // namespace hd

namespace game {

// The first encounter: places the tips and sends in the enemies its script objects ask for, and
// marks the encounter as played.
class MeetingManager : public hd::Component {
public:
    static inline hd::Ref<MeetingManager> instance;
    hd::Ref<hd::GameObject> mainPanel;
    hd::Ref<hd::GameObject> fomPanel;
    std::vector<hd::Ref<hd::GameObject>> tips;
    std::vector<hd::Ref<hd::GameObject>> enemies;
    float globalTimer = 0;
    hd::Ref<hd::RectTransform> _mainCanvas;
    int countSpawns = 0;
    hd::Ref<hd::GameObject> finEnemy;
    bool completable = true;
    hd::Ref<hd::GameObject> activeBtn;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    void AddTip(int index, float yPos);
    void AddEnemy(int index);
    void ActivateActive();
    void Finish();

    static void Describe(hd::ClassBuilder<MeetingManager>& b);
};

}  // namespace game
