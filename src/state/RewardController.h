#pragma once
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class Text;
}  // namespace hd

namespace game {

// Reward panel of a won level: the earned currencies and one entry per unlock granted. An unlock
// earned in a lost level is named on the defeat panel too, since no victory panel will show it.
class RewardController : public hd::Component {
public:
    static inline hd::Ref<RewardController> instance;
    hd::Ref<hd::Text> cosmiliteLabel;
    hd::Ref<hd::Text> positroniumLabel;
    std::vector<hd::Ref<hd::GameObject>> rewards;
    int multiPosition = 0;
    hd::Ref<hd::GameObject> rewardPanel;
    hd::Ref<hd::GameObject> defeatRewardPanel;
    std::string lang;

    void OnCreate() override;

    void SetCosmiliteReward(int count);
    void SetPositroniumReward(int count);
    void AddOtherReward(int id);
    // The level is lost: the unlocks granted so far (and any later) go on the defeat panel.
    void ShowOnDefeat();

    static void Describe(hd::ClassBuilder<RewardController>& b);

private:
    hd::GameObject* SpawnEntry(int id, hd::GameObject* parent, int position);
    std::vector<int> granted_;
    bool defeated_ = false;
};

}  // namespace game
