#include "ship/PlayerController.h"

namespace game {

void PlayerController::Describe(hd::ClassBuilder<PlayerController>&) {}

void PlayerController::OnPhysics() {}

}  // namespace game
