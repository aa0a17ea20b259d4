/*
 * Times one scripted step and, when its object is destroyed, asks MeetingManager for the next one,
 * so the encounter advances as a chain of destroyed objects. OnStart loads the timer, OnFrame runs
 * it down and cuts it short once Done reports that the player has done the awaited action, and
 * OnDestroy picks the follow-up by type. Progress is kept per object between frames, so each step
 * starts its measure afresh.
 */
#include "level/SendMessageMeeting.h"

#include "abilities/UseActivation.h"
#include "core/Names.h"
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
        .Field("timer", &SendMessageMeeting::timer)
        .Field("waitFor", &SendMessageMeeting::waitFor);
}

void SendMessageMeeting::OnStart() {
    // Overwrites any timer value set through the registered field; timeDestroy alone sets the
    // starting length.
    timer = timeDestroy;
}

namespace {
// The encounter's own handle on it: a search by name misses the button while it is hidden.
UseActivation* AbilityButton() {
    MeetingManager* m = MeetingManager::instance.Get();
    hd::GameObject* o = m ? m->activeBtn.Get() : nullptr;
    return o ? o->GetComponent<UseActivation>() : nullptr;
}
}  // namespace

bool SendMessageMeeting::Done() {
    const float real = Time().unscaledDelta;
    switch (waitFor) {
        case 1: {
            hd::GameObject* ship = FindWithTag(hd::tags::kPlayer);
            if (!ship) return false;
            const hd::Vec3 p = ship->transform.Position();
            // The first frame only records the position, so the ship's starting place is not
            // counted. Path length is summed, not distance from the start: 1.5 units out and 1.5
            // back reach 3.
            if (hasLast_) progress_ += (p - lastShip_).Length();
            lastShip_ = p;
            hasLast_ = true;
            return progress_ >= kFlyUnits;
        }
        case 2:
            if (Input().held && Time().scale > 0) progress_ += real;
            return progress_ >= kFireSeconds;
        case 3:
            if (Time().scale > 0 && Time().scale < 1) progress_ += real;
            return progress_ >= kSlowSeconds;
        case 4: {
            UseActivation* button = AbilityButton();
            if (!button) return false;
            // -1 marks the count as unread. Uses made before the button is first found do not
            // count: starting from 2, the step needs 3.
            if (usesAtStart_ < 0) usesAtStart_ = button->uses;
            return button->uses > usesAtStart_;
        }
        default:
            return false;
    }
}

void SendMessageMeeting::OnFrame() {
    if (!done_ && waitFor != 0 && Done()) {
        done_ = true;
        // Only shortens the wait: 8 seconds left become 0.75, while 0.3 stays 0.3.
        if (timer > kBeat) timer = kBeat;
    }
    if (!needTimer) return;
    // A waiting tip counts real time (slow motion would stretch its limit tenfold), never paused.
    const float dt = waitFor == 0 ? Time().delta : Time().scale > 0 ? Time().unscaledDelta : 0;
    timer -= dt;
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
            // setIndex names the enemy here, so the tip needs its own index.
            meeting->AddEnemy(setIndex);
            meeting->AddTip(secondTipIndex, rectY);
            break;
        case 10:
            if (meeting->completable) meeting->Finish();
            break;
        default:
            break;
    }
}

}  // namespace game
