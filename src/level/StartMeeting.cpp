/*
 * Branches on the stored Meeting number: nonzero destroys the owner and the menu stays, zero loads
 * scene 1.
 */
#include "level/StartMeeting.h"

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"

namespace game {

void StartMeeting::Describe(hd::ClassBuilder<StartMeeting>&) {}

void StartMeeting::OnCreate() {
    if (Store().GetInt("Meeting") != 0)
        Destroy(&Owner());
    else
        GetWorld().LoadScene(1);
}

}  // namespace game
