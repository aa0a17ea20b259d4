/*
 * Moves the camera a share of the way to its goal each frame and then holds it inside the limits.
 * The limits apply even when no ship is found.
 */
#include "presentation/CameraController.h"

#include "core/Names.h"
#include "engine/scene/World.h"

namespace game {

void CameraController::Describe(hd::ClassBuilder<CameraController>& b) {
    b.Field("dumping", &CameraController::dumping)
        .Field("leftLimit", &CameraController::leftLimit)
        .Field("rightLimit", &CameraController::rightLimit)
        .Field("bottomLimit", &CameraController::bottomLimit)
        .Field("upperLimit", &CameraController::upperLimit);
}

void CameraController::OnFrame() {
    if (!player) FindPlayer();
    hd::Vec3 pos = Position();
    if (hd::GameObject* p = player.Get()) {
        // With dumping 2 and a frame of 0.02 s the camera covers 4% of the gap. Clamping to 1
        // keeps a long frame from overshooting the goal.
        float t = hd::Clamp01(dumping * Time().delta);
        hd::Vec3 pp = p->transform.Position();
        // Looks 2 units ahead of the ship.
        hd::Vec3 goal{pp.x, pp.y + 2, pos.z};
        pos = pos + (goal - pos) * t;
    }
    if (pos.x < leftLimit)
        pos.x = leftLimit;
    else if (pos.x > rightLimit)
        pos.x = rightLimit;
    if (pos.y < bottomLimit)
        pos.y = bottomLimit;
    else if (pos.y > upperLimit)
        pos.y = upperLimit;
    SetPosition(pos);
}

// Runs every frame while player is empty, so a ship that appears later is picked up.
void CameraController::FindPlayer() {
    hd::GameObject* found = FindWithTag(hd::tags::kPlayer);
    if (!found) found = Find(hd::names::kTarget);
    player = found;
}

}  // namespace game
