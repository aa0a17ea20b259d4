#include "state/RewardController.h"

#include "engine/ui/TextLabel.h"

namespace game {

void RewardController::Describe(hd::ClassBuilder<RewardController>& b) {
    b.Field("cosmiliteLabel", &RewardController::cosmiliteLabel)
        .Field("positroniumLabel", &RewardController::positroniumLabel)
        .Field("rewards", &RewardController::rewards)
        .Field("rewardPanel", &RewardController::rewardPanel)
        .Method("SetCosmiliteReward", &RewardController::SetCosmiliteReward)
        .Method("SetPositroniumReward", &RewardController::SetPositroniumReward)
        .Method("AddOtherReward", &RewardController::AddOtherReward);
}

void RewardController::OnCreate() {}
void RewardController::SetCosmiliteReward(int count) {}
void RewardController::SetPositroniumReward(int count) {}
void RewardController::AddOtherReward(int id) {}

}  // namespace game
