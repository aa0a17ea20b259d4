/*
 * Fills the labels and entry lists that show what a level earned. The two currency setters write
 * text into their labels, while AddOtherReward spawns one entry per unlock on the reward panel and
 * records its id in granted_. ShowOnDefeat replays that record on the defeat panel and sets a flag
 * that sends later unlocks there as well, so unlocks may come before or after the defeat.
 */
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
        .Field("defeatRewardPanel", &RewardController::defeatRewardPanel)
        .Method("SetCosmiliteReward", &RewardController::SetCosmiliteReward)
        .Method("SetPositroniumReward", &RewardController::SetPositroniumReward)
        .Method("AddOtherReward", &RewardController::AddOtherReward);
}

void RewardController::OnCreate() {
    if (instance == nullptr) instance = this;
    // Read once, so the labels keep the language that was stored when this component was created.
    lang = Store().GetString("Language");
    granted_.reserve(16);  // room made with the level, so an unlock in the fight does not allocate
}

void RewardController::SetCosmiliteReward(int count) {
    if (!cosmiliteLabel) return;
    cosmiliteLabel->text =
        Text(GetWorld(), "reward.cosmilite", lang == "en" ? "en" : "ru") + std::to_string(count);
}

void RewardController::SetPositroniumReward(int count) {
    if (!positroniumLabel) return;
    // A count of zero or less blanks this label, whereas the cosmilite label prints whatever
    // number it gets.
    if (count <= 0) {
        positroniumLabel->text.clear();
        return;
    }
    positroniumLabel->text =
        Text(GetWorld(), "reward.positronium", lang == "en" ? "en" : "ru") + std::to_string(count);
}

void RewardController::AddOtherReward(int id) {
    if (id < 0 || static_cast<size_t>(id) >= rewards.size() || !rewards[static_cast<size_t>(id)]) {
        Log("RewardController: no reward entry " + std::to_string(id));
        return;
    }
    // A failed spawn returns before the counter and the record change, so the next unlock takes
    // the same row and leaves no gap.
    if (!SpawnEntry(id, rewardPanel.Get(), multiPosition)) return;
    ++multiPosition;
    granted_.push_back(id);
    // The id is already in granted_, so its row is size - 1: the third unlock gets position 2, as
    // ShowOnDefeat would give it.
    if (defeated_ && defeatRewardPanel)
        SpawnEntry(id, defeatRewardPanel.Get(), static_cast<int>(granted_.size()) - 1);
}

void RewardController::ShowOnDefeat() {
    // A second pass would spawn every recorded entry again on top of the first.
    if (defeated_) return;
    defeated_ = true;
    if (!defeatRewardPanel) return;
    for (size_t i = 0; i < granted_.size(); ++i)
        SpawnEntry(granted_[i], defeatRewardPanel.Get(), static_cast<int>(i));
}

hd::GameObject* RewardController::SpawnEntry(int id, hd::GameObject* parent, int position) {
    hd::GameObject* entry = Spawn(rewards[static_cast<size_t>(id)], {}, 0, parent);
    if (!entry) return nullptr;
    // Rows are 100 units apart and start 210 down: position 0 sits at y = -210, position 2 at
    // -410.
    if (auto* rect = entry->GetComponent<hd::RectTransform>())
        rect->anchoredPosition = {0, -100.0f * static_cast<float>(position) - 210};
    return entry;
}

}  // namespace game
