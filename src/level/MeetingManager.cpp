/*
 * Runs the first encounter as a chain of steps. OnStart places the first tip; after that
 * SendMessageMeeting objects call AddTip, AddEnemy, ActivateActive and Finish as they are
 * destroyed. The stored "Meeting" value records that the encounter was played, and a manager
 * created with it at 1 destroys its own object.
 */
#include "level/MeetingManager.h"

#include <cstddef>

#include "core/Names.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/RectTransform.h"
#include "state/GameProcesses.h"

namespace game {

namespace {

// The template at 'index', or null when the script names one the list does not hold.
hd::GameObject* At(const std::vector<hd::Ref<hd::GameObject>>& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].Get();
}

}  // namespace

void MeetingManager::Describe(hd::ClassBuilder<MeetingManager>& b) {
    b.Field("fomPanel", &MeetingManager::fomPanel)
        .Field("tips", &MeetingManager::tips)
        .Field("enemies", &MeetingManager::enemies)
        .Field("completable", &MeetingManager::completable)
        .Method("ActivateActive", &MeetingManager::ActivateActive)
        .Method("Finish", &MeetingManager::Finish);
}

void MeetingManager::OnCreate() {
    if (instance == nullptr) instance = this;
    if (Store().GetInt("Meeting") == 1) {
        Log("des");
        Destroy(&Owner());
    }
}

void MeetingManager::OnStart() {
    if (hd::GameObject* canvas = FindPath(hd::names::kDamageTakePath))
        _mainCanvas = canvas->GetComponent<hd::RectTransform>();
    activeBtn = Find(hd::names::kActivate);
    if (activeBtn) activeBtn->SetActive(false);
    AddTip(0, -400);
}

void MeetingManager::OnDestroy() {
    // With completable set, removal alone marks the encounter as played, even if Finish was not
    // reached.
    if (completable) Store().SetInt("Meeting", 1);
}

void MeetingManager::AddTip(int index, float yPos) {
    // An index outside the list gives a null template; the check on the spawned object below ends
    // the call in that case.
    hd::GameObject* tip = Spawn(At(tips, index), {0, 0, 0});
    if (!tip) return;
    // Without its canvas the tip is not drawn, but its timer still moves the script on.
    if (_mainCanvas) tip->transform.SetParent(&_mainCanvas->Owner(), false);
    if (auto* rect = tip->GetComponent<hd::RectTransform>()) rect->anchoredPosition = {0, yPos};
    tip->transform.SetLocalScale({1, 1, 0});
}

void MeetingManager::AddEnemy(int index) {
    Spawn(At(enemies, index), {0, 15, 0}, 0);
}

void MeetingManager::ActivateActive() {
    if (activeBtn) activeBtn->SetActive(true);
}

void MeetingManager::Finish() {
    // Stored before the lookup, so the encounter counts as played even when there is no
    // GameProcesses to end the level.
    Store().SetInt("Meeting", 1);
    GameProcesses* gp = GameProcesses::instance.Get();
    if (!gp) return;
    // Set before Final so that SceneManager's periodic check, which requires completed to be
    // false, does not schedule a second ending.
    gp->completed = true;
    gp->Final();
}

}  // namespace game
