/*
 * Moves its object in OnPhysics to the world point under the touch; unless exactly one finger is
 * down and a main camera exists, the object stays where it is.
 */
#include "ship/PlayerController.h"

#include "engine/input/InputFrame.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"

namespace game {

void PlayerController::Describe(hd::ClassBuilder<PlayerController>&) {}

void PlayerController::OnPhysics() {
    if (Input().touchCount != 1) return;
    hd::Camera* cam = hd::Camera::Main(GetWorld());
    if (!cam) return;
    SetPosition(cam->ScreenToWorld(Input().position));
}

}  // namespace game
