#include "state/RewardController.h"

#include <string>

#include "engine/store/SettingsStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "l10n/Texts.h"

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

void RewardController::OnCreate() {
    if (instance == nullptr) instance = this;
    lang = Store().GetString("Language");
}

void RewardController::SetCosmiliteReward(int count) {
    if (!cosmiliteLabel) return;
    cosmiliteLabel->text = Text(GetWorld(), "reward.cosmilite", lang == "en" ? "en" : "ru") + std::to_string(count);
}

void RewardController::SetPositroniumReward(int count) {
    if (!positroniumLabel) return;
    if (count <= 0) {
        positroniumLabel->text.clear();
        return;
    }
    positroniumLabel->text = Text(GetWorld(), "reward.positronium", lang == "en" ? "en" : "ru") + std::to_string(count);
}

void RewardController::AddOtherReward(int id) {
    if (id < 0 || static_cast<size_t>(id) >= rewards.size() || !rewards[static_cast<size_t>(id)]) {
        Log("RewardController: no reward entry " + std::to_string(id));
        return;
    }
    hd::GameObject* entry = Spawn(rewards[static_cast<size_t>(id)], {}, 0, rewardPanel.Get());
    if (!entry) return;
    if (auto* rect = entry->GetComponent<hd::RectTransform>())
        rect->anchoredPosition = {0, -100.0f * static_cast<float>(multiPosition) - 210};
    ++multiPosition;
}

}  // namespace game
