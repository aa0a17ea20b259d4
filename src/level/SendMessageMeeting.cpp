/*
 * Turns the removal of a script object into the next step of the first encounter. An object with
 * needTimer set destroys itself after timeDestroy; one without waits for something else to destroy
 * it. In both cases OnDestroy picks the action by type and passes it to MeetingManager.
 */
#include "level/SendMessageMeeting.h"

#include "engine/scene/World.h"
#include "level/MeetingManager.h"
#include "state/GameProcesses.h"

namespace game {

void SendMessageMeeting::Describe(hd::ClassBuilder<SendMessageMeeting>& b) {
    b.Field("needTimer", &SendMessageMeeting::needTimer)
        .Field("type", &SendMessageMeeting::type)
        .Field("setIndex", &SendMessageMeeting::setIndex)
        .Field("secondTipIndex", &SendMessageMeeting::secondTipIndex)
        .Field("rectY", &SendMessageMeeting::rectY)
        .Field("timeDestroy", &SendMessageMeeting::timeDestroy)
        .Field("timer", &SendMessageMeeting::timer);
}

void SendMessageMeeting::OnStart() {
    // Overwrites the registered timer value, so timeDestroy alone sets the lifetime.
    timer = timeDestroy;
}

void SendMessageMeeting::OnFrame() {
    if (!needTimer) return;
    timer -= Time().delta;
    if (timer <= 0) Destroy(&Owner());
}

void SendMessageMeeting::OnDestroy() {
    // Leaving the scene (or a control after the ship's death) also removes script objects: that
    // must neither play the next step nor win the level.
    MeetingManager* meeting = MeetingManager::instance.Get();
    GameProcesses* gp = GameProcesses::instance.Get();
    if (!meeting || !gp || !gp->canInstantiate || GetWorld().IsTearingDown()) return;
    switch (type) {
        case 0:
            meeting->AddEnemy(setIndex);
            break;
        case 1:
            meeting->AddTip(setIndex, rectY);
            break;
        case 2:
            meeting->ActivateActive();
            meeting->AddTip(setIndex, rectY);
            break;
        case 3:
            meeting->AddEnemy(setIndex);
            // This type uses two indices: setIndex for the enemy and secondTipIndex for the tip.
            meeting->AddTip(secondTipIndex, rectY);
            break;
        case 10:
            // Ends the level only while the manager is completable; otherwise the step does
            // nothing, like an unlisted type.
            if (meeting->completable) meeting->Finish();
            break;
        default:
            break;
    }
}

}  // namespace game
