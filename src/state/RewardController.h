#pragma once
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class Text;
}  // namespace hd

namespace game {

// Reward panel of a won level: the earned currencies and one entry per unlock granted.
class RewardController : public hd::Component {
public:
    static inline hd::Ref<RewardController> instance;
    hd::Ref<hd::Text> cosmiliteLabel;
    hd::Ref<hd::Text> positroniumLabel;
    std::vector<hd::Ref<hd::GameObject>> rewards;
    int multiPosition = 0;
    hd::Ref<hd::GameObject> rewardPanel;
    std::string lang;

    void OnCreate() override;

    void SetCosmiliteReward(int count);
    void SetPositroniumReward(int count);
    void AddOtherReward(int id);

    static void Describe(hd::ClassBuilder<RewardController>& b);
};

}  // namespace game
